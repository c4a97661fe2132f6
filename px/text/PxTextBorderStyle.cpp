// Registration of the text border styles.
#include "px/text/PxTextBorderStyle.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxTextBorderStyle, "px.text.PxTextBorderStyle", {"NONE", "SHADOW", "OUTLINE", "OUTLINE_FAST"});
