// Registration of the horizontal alignment enum.
#include "px/util/PxHorizontalAlign.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxHorizontalAlign, "px.util.PxHorizontalAlign", {"LEFT", "CENTER", "RIGHT"});
