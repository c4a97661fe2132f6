// Registration of the vertical alignment enum.
#include "px/util/PxVerticalAlign.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxVerticalAlign, "px.util.PxVerticalAlign", {"TOP", "CENTER", "BOTTOM"});
