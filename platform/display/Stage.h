// The root of the display list: owns the stage size, frame rate and background colour, and
// dispatches "enterFrame" (to every display object listening on the stage's tree), "resize",
// "activate" and "deactivate". Renders itself through the batch renderer.
#pragma once

#include <optional>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRenderer.h"

namespace display {

class Stage : public DisplayObjectContainer {
    RT_CLASS(Stage)
public:
    explicit Stage(int width = 1280, int height = 720, uint32_t color = 0xFFFFFFFF);
    ~Stage() override;

    int get_stageWidth() const { return stageWidth_; }
    int get_stageHeight() const { return stageHeight_; }
    double frameRate = 60;
    uint32_t color;
    std::string scaleMode = "noScale";
    std::string align = "topLeft";
    std::string quality = "high";

    // New window size: stores it and dispatches "resize" (nothing when it is unchanged).
    void resize(int width, int height);
    // Dispatches "enterFrame" to the stage and every object in its tree with a listener.
    void enterFrame();
    // "activate" or "deactivate" to the stage and its tree.
    void setActive(bool active);
    // Draws the tree onto the window (beginFrame, background colour, everything, endFrame).
    void render(gfx::Renderer& renderer);

private:
    void broadcast(app::Event& e);
    int stageWidth_, stageHeight_;
    rt::Ref<app::Event> enterFrame_, activate_, deactivate_, resize_;
    std::unique_ptr<DisplayRenderer> displayRenderer_;
    gfx::Renderer* rendererOf_ = nullptr;
    std::vector<rt::Ref<DisplayObject>> scratch_;
};

}  // namespace display
