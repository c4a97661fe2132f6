#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/gfx/GLBackend.h"
#include "runtime/Bind.h"

namespace display {

namespace {
Stage* currentStage = nullptr;
}  // namespace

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
    detach();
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

void Stage::attach(app::Application& application) {
    detach();
    application_ = &application;
    if (app::Window* w = application.window()) resize(w->get_width(), w->get_height());
    auto& a = application;
    applicationListeners_.push_back(a.addEventListener(app::Event::UPDATE, [this](app::Event&) { enterFrame(); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::RENDER, [this](app::Event&) { renderToWindow(); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::ACTIVATE, [this](app::Event&) { setActive(true); }));
    applicationListeners_.push_back(
        a.addEventListener(app::Event::DEACTIVATE, [this](app::Event&) { setActive(false); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::RESIZE, [this](app::Event& e) {
        if (auto* r = dynamic_cast<app::ResizeEvent*>(&e)) resize(r->width, r->height);
    }));
    // The GL objects must go while the window's context still exists.
    applicationListeners_.push_back(a.onExit([this](int32_t) { releaseWindowRenderer(); }));
    currentStage = this;
}

void Stage::detach() {
    if (app::Application* a = application_.get()) {
        for (auto id : applicationListeners_) a->removeEventListener(id);
    }
    applicationListeners_.clear();
    application_ = nullptr;
    releaseWindowRenderer();
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() {
    return currentStage;
}

void Stage::renderToWindow() {
    app::Application* a = application_.get();
    app::Window* w = a ? a->window() : nullptr;
    if (!w || !w->hasGlContext()) return;
    if (!windowRenderer_) {
        windowBackend_ = std::make_unique<gfx::GLBackend>();
        windowRenderer_ = std::make_unique<gfx::Renderer>(*windowBackend_);
    }
    render(*windowRenderer_);
}

void Stage::releaseWindowRenderer() {
    if (rendererOf_ == windowRenderer_.get()) {
        displayRenderer_.reset();
        rendererOf_ = nullptr;
    }
    windowRenderer_.reset();
    windowBackend_.reset();
}

RT_REGISTER_CLASS(Stage, "openfl.display.Stage", DisplayObjectContainer) {
    b.property("stageWidth", &Stage::get_stageWidth).property("stageHeight", &Stage::get_stageHeight);
    b.field("frameRate", &Stage::frameRate).field("color", &Stage::color);
    b.field("scaleMode", &Stage::scaleMode).field("align", &Stage::align).field("quality", &Stage::quality);
}

}  // namespace display
