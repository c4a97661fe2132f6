// Registration of the drop-down directions.
#include "px/ui/PxUIDropDownMenuDropDirection.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxUIDropDownMenuDropDirection, "PxUIDropDownMenuDropDirection", {"Automatic", "Down", "Up"});
