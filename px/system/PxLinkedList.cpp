// PxLinkedList: the list nodes and their stack of released nodes.
#include "px/system/PxLinkedList.h"

#include "runtime/Bind.h"

namespace px {

int32_t PxLinkedList::_NUM_CACHED_PX_LIST = 0;

// A function-local static is built on first use, so the stack head exists however early it is
// asked for.
rt::Ref<PxLinkedList>& PxLinkedList::_cachedListsHead() {
    static rt::Ref<PxLinkedList> head;
    return head;
}

PxLinkedList::~PxLinkedList() {
    unlinkChain(next);
}

// Each node's `next` is moved out before the node is released, so its destructor finds an empty
// chain and does not recurse. The loop stops at a node with another owner, which keeps the rest of
// the chain alive.
void PxLinkedList::unlinkChain(rt::Ref<PxLinkedList>& head) {
    rt::Ref<PxLinkedList> node = std::move(head);
    while (node && node->refCount() == 1) {
        rt::Ref<PxLinkedList> after = std::move(node->next);
        node = std::move(after);
    }
}

rt::Ref<PxLinkedList> PxLinkedList::recycle() {
    rt::Ref<PxLinkedList>& head = _cachedListsHead();
    if (!head) return rt::make<PxLinkedList>();
    // This reference keeps the node alive while the head moves on. Moving `next` out also unlinks
    // the node; destroy() has already cleared its object.
    rt::Ref<PxLinkedList> node = head;
    head = std::move(node->next);
    --_NUM_CACHED_PX_LIST;
    node->exists = true;
    return node;
}

void PxLinkedList::destroy() {
    // A loop rather than recursion: chains hold one node per listed object.
    rt::Ref<PxLinkedList> node(this);
    // A node that no longer exists is already on the stack, so stopping there prevents a second
    // push. Destroying A, B, C leaves C on top, and recycle() hands out C first.
    while (node && node->exists) {
        // Saved before `next` is reused as the stack link.
        rt::Ref<PxLinkedList> after = std::move(node->next);
        node->object = nullptr;
        node->exists = false;
        node->next = std::move(_cachedListsHead());
        _cachedListsHead() = node;
        ++_NUM_CACHED_PX_LIST;
        node = std::move(after);
    }
}

// Frees the stack one node at a time, for the same reason as unlinkChain().
void PxLinkedList::clearCache() {
    rt::Ref<PxLinkedList>& head = _cachedListsHead();
    while (head) {
        rt::Ref<PxLinkedList> node = std::move(head);
        head = std::move(node->next);
        node->object = nullptr;
    }
    _NUM_CACHED_PX_LIST = 0;
}

RT_REGISTER_CLASS(PxLinkedList, "px.system.PxLinkedList", rt::Object) {
    b.constructor<>();
    b.field("object", &PxLinkedList::object);
    b.field("next", &PxLinkedList::next);
    b.field("exists", &PxLinkedList::exists);
    b.staticField("_NUM_CACHED_PX_LIST", &PxLinkedList::_NUM_CACHED_PX_LIST);
    b.staticMethod("recycle", &PxLinkedList::recycle);
    b.staticMethod("clearCache", &PxLinkedList::clearCache);
    b.method("destroy", &PxLinkedList::destroy);
}

}  // namespace px
