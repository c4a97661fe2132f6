// Registration of the bar fill directions.
#include "px/ui/PxBarFillDirection.h"

#include "runtime/Bind.h"

// Binds the enum to its runtime name; the strings stand in the enumerators' declared order,
// LEFT_TO_RIGHT first.
RT_REGISTER_ENUM(px::PxBarFillDirection, "px.ui.PxBarFillDirection",
                 {"LEFT_TO_RIGHT", "RIGHT_TO_LEFT", "TOP_TO_BOTTOM", "BOTTOM_TO_TOP", "HORIZONTAL_INSIDE_OUT",
                  "HORIZONTAL_OUTSIDE_IN", "VERTICAL_INSIDE_OUT", "VERTICAL_OUTSIDE_IN"});
