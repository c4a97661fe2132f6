// Objects that can release what they hold (pooled values and many engine objects).
#pragma once

#include "runtime/ClassInfo.h"

namespace px {

class IPxDestroyable {
public:
    // "px.util.IPxDestroyable".
    static const rt::ClassInfo& interfaceInfo();
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace px
