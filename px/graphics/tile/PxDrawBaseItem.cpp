// Base of the draw items: links, batch state and the draw-call count.
#include "px/graphics/tile/PxDrawBaseItem.h"

#include "px/graphics/PxGraphic.h"
#include "runtime/Bind.h"

namespace px {

int32_t PxDrawBaseItem::drawCalls = 0;

namespace {
// Releases a chain of items one by one: a long pool is a long chain of references, and letting
// each item release the next from its destructor would recurse once per item.
void releaseChain(rt::Ref<PxDrawBaseItem> at, rt::Ref<PxDrawBaseItem> PxDrawBaseItem::*link) {
    while (at && at->refCount() == 1) {
        rt::Ref<PxDrawBaseItem> following = std::move((*at).*link);
        at = std::move(following);
    }
}
}  // namespace

PxDrawBaseItem::~PxDrawBaseItem() {
    releaseChain(std::move(nextTyped), &PxDrawBaseItem::nextTyped);
    releaseChain(std::move(next), &PxDrawBaseItem::next);
}

void PxDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void PxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type.reset();
    nextTyped = nullptr;
}

void PxDrawBaseItem::render(PxCamera&) {
    ++drawCalls;
}

RT_REGISTER_CLASS(PxDrawBaseItem, "px.graphics.tile.PxDrawBaseItem", rt::Object) {
    b.staticField("drawCalls", &PxDrawBaseItem::drawCalls);
    b.field("nextTyped", &PxDrawBaseItem::nextTyped);
    b.field("next", &PxDrawBaseItem::next);
    b.field("graphics", &PxDrawBaseItem::graphics);
    b.field("antialiasing", &PxDrawBaseItem::antialiasing);
    b.field("colored", &PxDrawBaseItem::colored);
    b.field("hasColorOffsets", &PxDrawBaseItem::hasColorOffsets);
    b.field("blending", &PxDrawBaseItem::blending);
    b.rawField("type", [](PxDrawBaseItem& i) { return i.type ? rt::toValue(*i.type) : rt::Value(); });
    b.property("numVertices", &PxDrawBaseItem::get_numVertices);
    b.property("numTriangles", &PxDrawBaseItem::get_numTriangles);
    b.method("reset", &PxDrawBaseItem::reset);
    b.method("dispose", &PxDrawBaseItem::dispose);
}

}  // namespace px

RT_REGISTER_ENUM(px::PxDrawItemType, "px.graphics.tile.PxDrawItemType", {"TILES", "TRIANGLES"});
