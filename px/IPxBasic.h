// The interface of engine objects ("px.IPxBasic": identity, the four flags, update, draw, kill,
// revive, destroy), by name for type tests. Every PxBasic implements it.
#pragma once

#include "runtime/ClassInfo.h"

namespace px {

struct IPxBasic {
    static const rt::ClassInfo& interfaceInfo();
};

}  // namespace px
