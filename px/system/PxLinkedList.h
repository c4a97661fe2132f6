// PxLinkedList: one node of the singly linked object lists a quad-tree node keeps. Released nodes
// wait on a class-wide stack (linked through `next`) for reuse, so an overlap pass allocates none
// once the stack holds enough. A node owns the rest of its chain.
#pragma once

#include <cstdint>

#include "px/PxObject.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxLinkedList : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxLinkedList)
public:
    PxLinkedList() = default;
    ~PxLinkedList() override;

    rt::Ref<PxObject> object;
    rt::Ref<PxLinkedList> next;
    // False while the node waits on the stack.
    bool exists = true;

    // Informational: the number of nodes on the stack.
    static int32_t _NUM_CACHED_PX_LIST;
    static rt::Ref<PxLinkedList>& _cachedListsHead();

    // A node from the stack, or a new one; empty, unlinked and existing.
    static rt::Ref<PxLinkedList> recycle();
    // Puts this node and the rest of its chain on the stack.
    void destroy() override;
    static void clearCache();

    // Drops a chain node by node (a long chain freed through nested destructors would run deep).
    static void unlinkChain(rt::Ref<PxLinkedList>& head);
};

}  // namespace px
