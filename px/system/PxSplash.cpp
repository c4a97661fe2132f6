// PxSplash: the timeline (five timers, then two fade tweens), the logo's parts, the layout on
// resize and the hand-over to the next state.
#include "px/system/PxSplash.h"

#include "platform/display/Stage.h"
#include "platform/text/TextFormat.h"
#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/sound/PxSound.h"
#include "px/system/PxAssets.h"
#include "px/system/PxVersion.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"

namespace px {

bool PxSplash::muted = false;
PxGame::StateFactory PxSplash::nextState;

namespace {
// The class nextState was set to by name, so reading it back by name gives the class again.
const rt::ClassInfo* nextStateClass = nullptr;
}  // namespace

void PxSplash::install() {
    // Runs when the factory is called, not at install. The state comes as a factory and not as a
    // class, so the remembered class is cleared and reading nextState by name gives null.
    PxGame::splashFactory = [](PxGame::StateFactory next) -> rt::Ref<PxState> {
        nextState = std::move(next);
        nextStateClass = nullptr;
        return rt::make<PxSplash>();
    };
}

PxSplash::PxSplash(int32_t maxSize) : PxState(maxSize) {}

void PxSplash::create() {
    if (PxG::cameras) {
        // The values saved from here on are put back by onComplete, so each has to be read before
        // it is overwritten.
        _cachedBgColor = PxG::cameras->get_bgColor();
        PxG::cameras->set_bgColor(int32_t(0xFF000000u));
    }
    _cachedTimestep = PxG::fixedTimestep;
    PxG::fixedTimestep = false;
    _cachedAutoPause = PxG::autoPause;
    PxG::autoPause = false;
    if (PxG::keys) PxG::keys->enabled = false;

    // Three parallel lists, one entry per logo part. The timers do not say which part they stand
    // for: timerCallback counts with _curPart, so the times must ascend to match the other two
    // lists. It also starts the fade at a fixed count of 5, which has to change along with the
    // number of entries.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {[this] { drawGreen(); }, [this] { drawYellow(); }, [this] { drawRed(); }, [this] { drawBlue(); },
                  [this] { drawLightBlue(); }};
    // The timers may outlive the state (a switch away clears them, but only at the next step).
    rt::WeakRef<PxSplash> self(this);
    for (double time : _times) {
        rt::make<PxTimer>()->start(time, [self](PxTimer& t) {
            if (PxSplash* s = self.get()) s->timerCallback(&t);
        });
    }

    display::Stage* stage = PxG::get_stage();
    // Without a stage the game's own size serves for the layout, and the sprite and text are made
    // but not attached.
    int32_t stageWidth = stage ? stage->get_stageWidth() : PxG::width;
    int32_t stageHeight = stage ? stage->get_stageHeight() : PxG::height;

    _sprite = rt::make<display::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = _sprite->get_graphics();

    _text = rt::make<text::TextField>();
    _text->selectable = false;
    _text->embedFonts = true;
    auto format = rt::make<text::TextFormat>(PxAssets::FONT_DEFAULT, 16, 0xFFFFFFu);
    format->align = text::TextFormatAlign::CENTER;
    // A default format applies to text set after it, so it comes before set_text.
    _text->set_defaultTextFormat(format);
    _text->set_text(PxVersion::ENGINE_NAME);
    if (stage) stage->addChild(_text);

    // Gives the first layout. It has to follow the creation of both the sprite and the text,
    // because onResize returns early if either is missing.
    onResize(stageWidth, stageHeight);

    if (!muted) {
        // The sound plays only if the sound object is a SoundFrontEnd and load returns something
        // to play; otherwise the splash runs on silently.
        if (auto* sound = dynamic_cast<SoundFrontEnd*>(PxG::sound.get())) {
            rt::Ref<media::Sound> startUp = PxAssets::getSound("px/sounds/px");
            if (PxSound* s = sound->load(rt::Value(static_cast<rt::Object*>(startUp.get())))) s->play();
        }
    }
}

void PxSplash::destroy() {
    _sprite = nullptr;
    _gfx = nullptr;
    // A null text field is what tells timerCallback and onResize that the state is finished.
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    PxState::destroy();
}

void PxSplash::onResize(int32_t width, int32_t height) {
    PxState::onResize(width, height);
    // True before create and after destroy, when there is nothing to lay out.
    if (!_sprite || !_text) return;
    double sx = PxG::game ? PxG::game->get_scaleX() : 1;
    double sy = PxG::game ? PxG::game->get_scaleY() : 1;
    // On a 640 x 480 stage with scale 2 the sprite goes to x 320 and y 240 - 40 = 200, and the
    // text to y 200 + 160 = 360. The text is given width 640 / 2 = 320, which its scale of 2
    // brings back to the full stage width, so the centred name sits under the logo.
    _sprite->set_x(width * 0.5);
    _sprite->set_y(height * 0.5 - 20 * sy);
    _text->set_width(width / sx);
    _text->set_x(0);
    _text->set_y(_sprite->get_y() + 80 * sy);
    _text->set_scaleX(sx);
    _sprite->set_scaleX(sx);
    _text->set_scaleY(sy);
    _sprite->set_scaleY(sy);
}

void PxSplash::timerCallback(PxTimer*) {
    // A timer that fires after destroy (or after the last part) has nothing left to show.
    if (_curPart < 0 || size_t(_curPart) >= _functions.size() || !_text) return;
    // _curPart picks the drawing and the matching text colour, and moves on only after both were
    // used.
    _functions[size_t(_curPart)]();
    _text->set_textColor(uint32_t(_colors[size_t(_curPart)]));
    _text->set_text(PxVersion::ENGINE_NAME);
    ++_curPart;
    // Reached once, as the fifth part appears at 0.636 seconds; with the 3 second fade the splash
    // lasts a little over 3.6 seconds.
    if (_curPart == 5) {
        rt::WeakRef<PxSplash> self(this);
        TweenOptions withEnd;
        withEnd.ease = PxEaseFunction(&PxEase::quadOut);
        // Only the sprite's tween carries the callback. Both tweens take equally long, and a
        // callback on each would switch states twice. The weak reference covers a state released
        // before the fade ends.
        withEnd.onComplete = PxTween::callback([self](PxTween& t) {
            if (PxSplash* s = self.get()) s->onComplete(&t);
        });
        TweenOptions plain;
        plain.ease = PxEaseFunction(&PxEase::quadOut);
        // Builds a new record on each call, so the two tweens do not share one.
        auto alphaZero = [] {
            auto r = rt::make<rt::Record>();
            r->set("alpha", rt::Value(0.0));
            return rt::Value(r);
        };
        PxTween::tween(rt::Value(static_cast<rt::Object*>(_sprite.get())), alphaZero(), 3, withEnd);
        PxTween::tween(rt::Value(static_cast<rt::Object*>(_text.get())), alphaZero(), 3, plain);
    }
}

void PxSplash::onComplete(PxTween*) {
    // The settings go back before the switch, so that the next state starts with the game's own
    // values and not with those of the splash.
    if (PxG::cameras) PxG::cameras->set_bgColor(_cachedBgColor);
    PxG::fixedTimestep = _cachedTimestep;
    PxG::autoPause = _cachedAutoPause;
    if (PxG::keys) PxG::keys->enabled = true;
    for (display::DisplayObject* o :
         {static_cast<display::DisplayObject*>(_sprite.get()), static_cast<display::DisplayObject*>(_text.get())}) {
        if (!o) continue;
        // The sprite and text hang on the stage, not in the state's member list, so they are taken
        // off by hand. Without a stage they have no parent and are skipped.
        if (display::DisplayObjectContainer* parent = o->get_parent()) parent->removeChild(o);
    }
    // The local reference keeps the new state alive during the call to switchState.
    rt::Ref<PxState> next = nextState ? nextState() : rt::make<PxState>();
    PxG::switchState(next.get());
    if (PxG::game) PxG::game->_gameJustStarted = true;
}

void PxSplash::drawPart(uint32_t color, std::initializer_list<std::pair<double, double>> points) {
    if (!_gfx) return;
    _gfx->beginFill(color);
    bool first = true;
    // The first point only moves the pen; each later one draws an edge. Coordinates are relative
    // to the sprite's origin, which onResize places in the middle of the width and slightly above
    // the middle of the height.
    for (auto [x, y] : points) {
        if (first) {
            _gfx->moveTo(x, y);
            first = false;
        } else {
            _gfx->lineTo(x, y);
        }
    }
    _gfx->endFill();
}

void PxSplash::drawGreen() {
    // The centre piece, a diamond whose tips are one unit wide. The other four parts reuse these
    // tip points as corners, so moving one here opens a gap or an overlap there. Each part's
    // colour is also listed in create for the text and must be changed in both places.
    drawPart(0x00B922, {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}, {0, -37}});
}

void PxSplash::drawYellow() {
    // The upper left corner piece. With its three counterparts it extends the logo to a square
    // from -50 to 50 on both axes.
    drawPart(0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}, {-50, -50}});
}

void PxSplash::drawRed() {
    drawPart(0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}, {50, -50}});
}

void PxSplash::drawBlue() {
    drawPart(0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}, {-50, 50}});
}

void PxSplash::drawLightBlue() {
    drawPart(0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}, {50, 50}});
}

RT_REGISTER_CLASS(PxSplash, "px.system.PxSplash", PxState) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null size becomes 0, the same as the constructor's default.
        return rt::make<PxSplash>(a.empty() || a[0].isNull() ? 0 : a[0].asInt());
    });
    b.staticField("muted", &PxSplash::muted);
    // A class value: the state made by its constructor without arguments.
    b.staticProperty(
        "nextState", [] { return nextStateClass ? rt::Value::ofClass(nextStateClass) : rt::Value(); },
        [](const rt::Value& v) {
            const rt::ClassInfo* ci = v.classValue();
            // Remembered for the getter, since the class cannot be read back out of the factory
            // function.
            nextStateClass = ci;
            // Null removes the factory, and onComplete then falls back to a plain PxState.
            if (!ci) {
                PxSplash::nextState = nullptr;
                return;
            }
            // Constructs a new object on each call. A class that is not a state is accepted on
            // assignment and raises its error only when the factory runs.
            PxSplash::nextState = [ci]() -> rt::Ref<PxState> {
                rt::Ref<rt::Object> made = ci->construct(rt::Args{});
                rt::Ref<PxState> state(dynamic_cast<PxState*>(made.get()));
                if (!state) rt::throwError(ci->name() + " is not a state");
                return state;
            };
        });
    b.field("_sprite", &PxSplash::_sprite);
    b.field("_gfx", &PxSplash::_gfx);
    b.field("_text", &PxSplash::_text);
    b.field("_times", &PxSplash::_times);
    b.field("_colors", &PxSplash::_colors);
    b.field("_curPart", &PxSplash::_curPart);
    b.field("_cachedBgColor", &PxSplash::_cachedBgColor);
    b.field("_cachedTimestep", &PxSplash::_cachedTimestep);
    b.field("_cachedAutoPause", &PxSplash::_cachedAutoPause);
    // Script arguments are ignored: the method runs with a null timer, which it never reads, and
    // shows the next part just as a timer would.
    b.rawMethod("timerCallback", [](PxSplash& s, rt::Args) {
        s.timerCallback();
        return rt::Value();
    });
    b.rawMethod("onComplete", [](PxSplash& s, rt::Args) {
        s.onComplete();
        return rt::Value();
    });
    b.method("drawGreen", &PxSplash::drawGreen);
    b.method("drawYellow", &PxSplash::drawYellow);
    b.method("drawRed", &PxSplash::drawRed);
    b.method("drawBlue", &PxSplash::drawBlue);
    b.method("drawLightBlue", &PxSplash::drawLightBlue);
}

}  // namespace px
