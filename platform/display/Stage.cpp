#include "platform/display/Stage.h"

#include <algorithm>

#include "runtime/Bind.h"

namespace display {

Stage::Stage(int width, int height, uint32_t color)
    : color(color),
      stageWidth_(std::max(0, width)),
      stageHeight_(std::max(0, height)),
      enterFrame_(rt::make<app::Event>(app::Event::ENTER_FRAME)),
      activate_(rt::make<app::Event>(app::Event::ACTIVATE)),
      deactivate_(rt::make<app::Event>(app::Event::DEACTIVATE)),
      resize_(rt::make<app::Event>(app::Event::RESIZE)) {
    setStageQuietly(this);
}

Stage::~Stage() {
    // Children leave the stage without travelling through it: it is being destroyed.
    for (auto& c : children()) {
        c->setParent(nullptr);
        c->onStageChanged(nullptr);
    }
}

void Stage::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    resize_->resetFlags();
    dispatchEvent(*resize_);
}

void Stage::broadcast(app::Event& e) {
    // Collected first (reusing the list), so listeners may change the tree.
    scratch_.clear();
    scratch_.emplace_back(this);
    for (size_t i = 0; i < scratch_.size(); ++i)
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(scratch_[i].get()))
            for (auto& ch : c->children()) scratch_.push_back(ch);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        DisplayObject* o = scratch_[i].get();
        if (!o->hasEventListener(e.type)) continue;
        e.resetFlags();
        e.setTarget(o);
        e.eventPhase = app::EventPhase::AtTarget;
        o->invokeListeners(e, false);
    }
    scratch_.clear();
}

void Stage::enterFrame() {
    broadcast(*enterFrame_);
}

void Stage::setActive(bool active) {
    broadcast(active ? *activate_ : *deactivate_);
}

void Stage::render(gfx::Renderer& renderer) {
    if (!displayRenderer_ || rendererOf_ != &renderer) {
        displayRenderer_ = std::make_unique<DisplayRenderer>(renderer);
        rendererOf_ = &renderer;
    }
    renderer.beginFrame(stageWidth_, stageHeight_, color | 0xFF000000u);
    displayRenderer_->render(*this);
    renderer.endFrame();
}

RT_REGISTER_CLASS(Stage, "openfl.display.Stage", DisplayObjectContainer) {
    b.property("stageWidth", &Stage::get_stageWidth).property("stageHeight", &Stage::get_stageHeight);
    b.field("frameRate", &Stage::frameRate).field("color", &Stage::color);
    b.field("scaleMode", &Stage::scaleMode).field("align", &Stage::align).field("quality", &Stage::quality);
}

}  // namespace display
