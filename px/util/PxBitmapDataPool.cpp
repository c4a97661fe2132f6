/*
 * Keeps spare bitmaps in a doubly linked list whose counted links run from newest to oldest, with
 * plain pointers leading back. get searches from the newest and takes its match out of the list;
 * put adds at the front and drops the oldest when the list is full. Every single removal goes
 * through unlink, which keeps head, tail and length in step. The state is static and has no lock,
 * so calls must not overlap across threads.
 */
#include "px/util/PxBitmapDataPool.h"

#include "runtime/Bind.h"

namespace px {

int32_t PxBitmapDataPool::maxLength = 8;
int32_t PxBitmapDataPool::length = 0;
rt::Ref<PxBitmapDataPoolNode> PxBitmapDataPool::_head;
PxBitmapDataPoolNode* PxBitmapDataPool::_tail = nullptr;
gfx::Rectangle PxBitmapDataPool::_rect;

// The node must be in the list: membership is not checked, and length drops regardless.
void PxBitmapDataPool::unlink(PxBitmapDataPoolNode* node) {
    rt::Ref<PxBitmapDataPoolNode> keep(node);  // the links below may hold its last reference
    PxBitmapDataPoolNode* prev = node->prev;
    rt::Ref<PxBitmapDataPoolNode> next = node->next;
    if (next) next->prev = prev;
    if (prev) {
        prev->next = next;
    } else {
        _head = next;
    }
    // For the only node, prev and next are both null, so head and tail become null together.
    if (_tail == node) _tail = prev;
    // A node still held elsewhere must not keep the rest of the list alive or point back into it.
    node->prev = nullptr;
    node->next = nullptr;
    --length;
}

void PxBitmapDataPool::evictOldest() {
    PxBitmapDataPoolNode* oldest = _tail;
    if (!oldest) return;
    if (oldest->bmd) oldest->bmd->dispose();
    unlink(oldest);
}

rt::Ref<gfx::BitmapData> PxBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                               std::optional<int32_t> fillColor, bool exactSize) {
    for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
        gfx::BitmapData& b = *node->bmd;
        // The first fit wins, not the closest: asking for 100 x 50 may return a 128 x 64 bitmap.
        // Callers must work with the size they asked for, not the bitmap's own.
        if (b.get_transparent() != transparent || b.get_width() < width || b.get_height() < height) continue;
        if (exactSize && (b.get_width() != width || b.get_height() != height)) continue;
        rt::Ref<gfx::BitmapData> found = node->bmd;
        unlink(node);
        if (fillColor) {
            // Pixels outside the asked size keep their old content, and without a fill colour all
            // of them do.
            _rect.setTo(0, 0, width, height);
            found->fillRect(_rect, uint32_t(*fillColor));
        }
        return found;
    }
    return rt::make<gfx::BitmapData>(width, height, transparent, fillColor ? uint32_t(*fillColor) : 0xFFFFFFFFu);
}

void PxBitmapDataPool::put(const rt::Ref<gfx::BitmapData>& bmd) {
    if (!bmd) return;
    // Kept twice, one bitmap could be handed to two borrowers at once.
    for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
        if (node->bmd == bmd) return;
    }
    if (maxLength <= 0) {
        // No room at all: the pool owns what it is given, so it disposes it.
        bmd->dispose();
        return;
    }
    // One eviction makes room, because set_maxLength trims the list when it lowers the limit.
    if (length >= maxLength) evictOldest();
    auto node = rt::make<PxBitmapDataPoolNode>(bmd, nullptr, _head);
    if (_head) {
        _head->prev = node.get();
    } else {
        _tail = node.get();
    }
    _head = node;
    ++length;
}

void PxBitmapDataPool::clear() {
    for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
        if (node->bmd) node->bmd->dispose();
    }
    // Unlink from the tail so no long chain of references is released recursively.
    while (_tail) unlink(_tail);
    length = 0;
    _head = nullptr;
}

int32_t PxBitmapDataPool::set_maxLength(int32_t value) {
    // Going from 8 to 3 with five bitmaps kept disposes the two oldest. A limit of 0 or less
    // empties the pool.
    if (value != maxLength) {
        while (length > value && _tail) evictOldest();
    }
    maxLength = value;
    return value;
}

RT_REGISTER_CLASS(PxBitmapDataPoolNode, "px.util.PxBitmapDataPoolNode", rt::Object) {
    b.field("bmd", &PxBitmapDataPoolNode::bmd);
    b.field("next", &PxBitmapDataPoolNode::next);
    b.rawField("prev", [](PxBitmapDataPoolNode& n) { return rt::Value(static_cast<rt::Object*>(n.prev)); });
}

RT_REGISTER_CLASS(PxBitmapDataPool, "px.util.PxBitmapDataPool", rt::Object) {
    // Writing the property goes through set_maxLength, so a lower limit evicts at once.
    b.staticProperty(
        "maxLength", [] { return rt::Value(PxBitmapDataPool::maxLength); },
        [](const rt::Value& v) { PxBitmapDataPool::set_maxLength(rt::fromValue<int32_t>(v)); });
    b.staticProperty("length", [] { return rt::Value(PxBitmapDataPool::length); });
    b.staticMethod("get", &PxBitmapDataPool::get, {true, rt::Value(), false});
    b.staticMethod("put", &PxBitmapDataPool::put);
    b.staticMethod("clear", &PxBitmapDataPool::clear);
    b.staticMethod("set_maxLength", &PxBitmapDataPool::set_maxLength);
}

}  // namespace px
