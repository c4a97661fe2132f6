// What every object pool offers regardless of the type it pools.
#pragma once

#include <cstdint>

#include "runtime/Containers.h"

namespace px {

class IPxPool {
public:
    virtual ~IPxPool() = default;
    virtual void preAllocate(int32_t count) = 0;
    // Empties the pool and returns the old storage as it was, stale entries included.
    virtual rt::Ref<rt::Array> clear() = 0;
};

}  // namespace px
