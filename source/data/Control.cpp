// Control: registration by name.
#include "source/data/Control.h"

// Lists the enum's names in value order, so that index 9 is ACCEPT.
RT_REGISTER_ENUM(game::Control, "Control",
                 {"UI_UP", "UI_LEFT", "UI_RIGHT", "UI_DOWN", "NOTE_UP", "NOTE_LEFT", "NOTE_RIGHT", "NOTE_DOWN", "RESET",
                  "ACCEPT", "BACK", "PAUSE"});
