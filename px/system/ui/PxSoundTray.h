// PxSoundTray: the small volume overlay that drops in at the top centre whenever the master volume
// or the mute state changes: "VOLUME", ten level bars and the percentage with a mute mark. It plays
// a beep, stays one second, slides up out of view and then stores the volume and mute state in the
// default save. It draws on the display list above the game (not through the cameras): the game
// object puts `sprite` on top of its display tree, keeps the tray as PxG::game->soundTray and
// calls update every frame while it is active. The tray owns its display objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/media/Sound.h"
#include "platform/text/TextField.h"
#include "px/PxFrontEnds.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxSoundTray : public PxSoundTrayBase {
    RT_CLASS(PxSoundTray)
public:
    // The family of the engine's default font (the font registry stands a free font in for it).
    static constexpr const char* FONT_DEFAULT = "Nokia Cellphone FC Small";
    // Finds the beep by asset id; the default looks the id up with the ".ogg" extension appended
    // and gives null when it is missing.
    static std::function<rt::Ref<media::Sound>(const std::string& id)> getSound;

    // Builds the tray hidden above the top edge.
    PxSoundTray();

    // The tray's display object (background, caption, percentage and bars as children).
    rt::Ref<display::Sprite> sprite;
    // Seconds the tray still stays fully shown before it slides out.
    double _timer = 0;
    // Shortest (left) first.
    std::vector<rt::Ref<display::Bitmap>> _bars;
    rt::Ref<text::TextField> _volumeDisplay;
    int32_t _width = 80;
    double _defaultScale = 2.0;
    bool silent = false;
    std::string volumeUpSound = "px/sounds/beep";
    std::string volumeDownSound = "px/sounds/beep";

    // Shows the tray for a second with the current volume; plays the up or down sound unless
    // silent or skipped.
    void show(bool up = false, bool skipSound = false);
    // `elapsedMs`: real milliseconds since the previous frame.
    void update(double elapsedMs) override;
    // Scale back to the default and centre horizontally on the stage.
    void screenCenter() override;
    display::DisplayObject* displayObject() override { return sprite.get(); }

    double get_y() const { return sprite->get_y(); }
    bool get_visible() const { return sprite->get_visible(); }
    // Height of the tray as the display list measures it, scale included.
    double get_height() const { return sprite->get_height(); }

private:
    rt::Ref<text::TextField> caption_;
};

}  // namespace px
