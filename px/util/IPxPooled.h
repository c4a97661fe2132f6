// Objects that live in a pool and can put themselves back into it.
#pragma once

#include "px/util/IPxDestroyable.h"

namespace px {

class IPxPooled : public IPxDestroyable {
public:
    virtual void put() = 0;
};

}  // namespace px
