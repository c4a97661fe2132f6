// Objects that can release what they hold (pooled values and many engine objects).
#pragma once

namespace px {

class IPxDestroyable {
public:
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace px
