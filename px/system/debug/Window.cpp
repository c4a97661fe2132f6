/*
 * Builds a movable debugger panel from stretched strips and keeps it within optional bounds. The
 * constructor makes the parts and waits on ENTER_FRAME until the window is on a stage; init then
 * listens for the stage's moves and releases and the window's own presses. A plain move only notes
 * whether the pointer is over the header or the handle, a press turns that into dragging or
 * resizing, and further moves go to reposition or resize until the release. Windows that are not
 * closable take a running id and keep their visibility in the save under it.
 */
#include "px/system/debug/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/math/PxMath.h"
#include "px/system/debug/DebuggerUtil.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/util/PxDestroyUtil.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Path.h"

namespace px {

const PxColor Window::BG_COLOR = PxColor(int32_t(0xDD5F5F5F));
const PxColor Window::HEADER_COLOR = PxColor(int32_t(0xBB000000));
// The next id for a window that is not closable. destroy does not lower it, so ids follow the
// order of creation, and that order must stay the same between runs for saved visibility to reach
// the right window.
int Window::windowAmount = 0;

namespace {

// The lower limit first, then the upper one: when they cross, the upper one wins.
double clampUpperWins(double v, double lo, double hi) {
    // A window 400 wide in bounds from 0 to 300 has limits 0 and -100 and gets -100. std::clamp
    // would not do here, as its behaviour is undefined when the limits cross.
    return std::min(std::max(v, lo), hi);
}

// The default save slot, when it is bound to a file.
PxSave* boundSave() {
    PxSave* save = PxG::save.get();
    // An unbound slot counts as no save at all, so callers need a single null check.
    return save && save->get_isBound() ? save : nullptr;
}

// The key in the save's data for the list of visibilities, indexed by window id.
constexpr const char* kSettings = "windowSettings";

}  // namespace

// ---- construction

rt::Ref<display::Bitmap> Window::strip(int width, int height, PxColor color) {
    return rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(width, height, true, uint32_t(color.value)));
}

Window::Window(const std::string& title, const rt::Ref<gfx::BitmapData>& icon, double width, double height,
               bool resizable, const rt::Ref<gfx::Rectangle>& bounds, bool closable, bool alwaysOnTop) {
    minSize = rt::make<gfx::Point>(50, 30);
    _width = rt::toInt(std::fabs(width));
    _height = rt::toInt(std::fabs(height));
    // Also sets maxSize, without which the updateSize call further down would return early.
    updateBounds(bounds);
    _drag = rt::make<gfx::Point>();
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    _shadow = strip(1, 2, PxColor(int32_t(0xFF000000)));
    _background = strip(1, 1, BG_COLOR);
    _header = strip(1, HEADER_HEIGHT, HEADER_COLOR);
    // Both strips are translucent, so the background starts below the header rather than showing
    // through it.
    _background->set_y(_header->get_height());
    _title = DebuggerUtil::createTextField(2, -1);
    _title->set_alpha(HEADER_ALPHA);
    _title->set_text(title);
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        DebuggerUtil::fixSize(icon.get());
        _icon = rt::make<display::Bitmap>(icon);
        _icon->set_x(5);
        _icon->set_y(2);
        _icon->set_alpha(HEADER_ALPHA);
        // Moves the title past the icon: one 16 pixels wide at x 5 puts the title at 5 + 16 + 2 =
        // 23.
        _title->set_x(_icon->get_x() + _icon->get_width() + 2);
        addChild(_icon);
    }
    if (_resizable) {
        auto handleIcon = rt::make<GraphicWindowHandle>(0, 0);
        DebuggerUtil::fixSize(handleIcon.get());
        _handle = rt::make<display::Bitmap>(handleIcon);
        addChild(_handle);
    }
    if (_closable) {
        _closeButton = rt::make<PxSystemButton>(rt::make<GraphicCloseButton>(0, 0), [this] { close(); });
        _closeButton->set_alpha(HEADER_ALPHA);
        addChild(_closeButton);
    } else {
        // The id must be set before loadSaveData, which reads the list at that index. Closable
        // windows take no number, so they leave no gaps.
        _id = windowAmount;
        loadSaveData();
        windowAmount++;
    }
    // With both sides 0 the window is left unsized. One side is enough to apply the minimum to the
    // other: 200 by 0 becomes 200 by 30.
    if (_width != 0 || _height != 0) updateSize();
    bound();
    enterFrameId_ = addEventListener(app::Event::ENTER_FRAME, [this](app::Event& e) { init(&e); });
}

Window::~Window() {
    // Serves a window dropped without destroy; after destroy the stage reference is already null.
    if (app::EventDispatcher* stage = listenedStage_.get()) {
        stage->removeEventListener(stageMoveId_);
        stage->removeEventListener(stageUpId_);
    }
}

// ---- mouse

void Window::init(app::Event*) {
    display::Stage* stage = get_stage();
    if (!stage) return;  // not shown yet: try again next frame
    // Left in place, this listener would add another set of stage listeners every frame.
    removeEventListener(enterFrameId_);
    enterFrameId_ = 0;
    listenedStage_ = stage;
    // The stage may outlive a window dropped without destroy: its listeners reach it weakly.
    rt::WeakRef<Window> self(this);
    stageMoveId_ = stage->addEventListener(app::MouseEvent::MOUSE_MOVE, [self](app::Event& e) {
        if (rt::Ref<Window> w = self.get()) w->onMouseMove(&e);
    });
    stageUpId_ = stage->addEventListener(app::MouseEvent::MOUSE_UP, [self](app::Event& e) {
        if (rt::Ref<Window> w = self.get()) w->onMouseUp(&e);
    });
    // Registered on the window itself, so unlike the stage's listeners it goes when the window
    // goes and holds no weak reference.
    mouseDownId_ = addEventListener(app::MouseEvent::MOUSE_DOWN, [this](app::Event& e) { onMouseDown(&e); });
}

void Window::onMouseMove(app::Event*) {
    // Held at 0 because resize takes magnitudes: a handle pulled beyond the left or top edge would
    // otherwise make the window grow again.
    const double mx = std::max(0.0, get_mouseX());
    const double my = std::max(0.0, get_mouseY());
    display::DisplayObjectContainer* parent = get_parent();
    if (!parent) return;  // taken off the display list: nothing to hover or drag in
    if (!parent->get_visible()) {
        // With both flags down, a press cannot start a drag or a resize while the parent is
        // hidden.
        _overHandle = _overHeader = false;
        return;
    }
    if (_dragging) {
        _overHeader = true;
        // _drag holds the point where the header was grabbed: grabbed 30 from the left with the
        // pointer now at 230 in the parent, the window goes to x 200.
        reposition(parent->get_mouseX() - _drag->x, parent->get_mouseY() - _drag->y);
    } else if (_resizing) {
        _overHandle = true;
        // Here _drag holds the distance from the pointer to the far edge: a window 200 wide
        // pressed at 195 keeps 5, so a move to 245 makes it 250 wide.
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
        _overHeader = mx <= _header->get_width() && my <= _header->get_height();
        if (_resizable) _overHandle = mx >= _width - _handle->get_width() && my >= _height - _handle->get_height();
    } else {
        _overHandle = _overHeader = false;
    }
}

void Window::onMouseDown(app::Event*) {
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        _drag->setTo(get_mouseX(), get_mouseY());
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        _drag->setTo(_width - get_mouseX(), _height - get_mouseY());
    }
}

void Window::onMouseUp(app::Event*) {
    _dragging = false;
    _resizing = false;
}

// ---- size and place

void Window::bound() {
    if (!_bounds) return;
    // The window's own size is taken off the far limit: 200 wide in bounds from 0 to 800, it keeps
    // x between 0 and 600.
    set_x(clampUpperWins(get_x(), _bounds->left(), _bounds->right() - _width));
    set_y(clampUpperWins(get_y(), _bounds->top(), _bounds->bottom() - _height));
}

void Window::resize(double width, double height) {
    _width = rt::toInt(std::fabs(width));
    _height = rt::toInt(std::fabs(height));
    updateSize();
}

void Window::reposition(double x, double y) {
    set_x(x);
    set_y(y);
    bound();
}

void Window::updateBounds(const rt::Ref<gfx::Rectangle>& bounds) {
    _bounds = bounds;
    // Without bounds the limit is the largest float, so in practice only minSize restricts the
    // size.
    if (bounds)
        maxSize = rt::make<gfx::Point>(bounds->width, bounds->height);
    else
        maxSize = rt::make<gfx::Point>(PxMath::MAX_VALUE_FLOAT, PxMath::MAX_VALUE_FLOAT);
}

void Window::updateSize() {
    if (!_header || !minSize || !maxSize) return;  // destroyed
    // The maximum wins over the minimum: in bounds 40 wide the window becomes 40, although minSize
    // asks for 50.
    _width = rt::toInt(clampUpperWins(_width, minSize->x, maxSize->x));
    _height = rt::toInt(clampUpperWins(_height, minSize->y, maxSize->y));
    _header->set_scaleX(_width);
    _background->set_scaleX(_width);
    // The background fills what the header leaves; at full height it would stick out below the
    // window by the header's height.
    _background->set_scaleY(_height - _header->get_height());
    _shadow->set_scaleX(_width);
    _shadow->set_y(_height);
    _title->set_width(_width - 4);
    if (_resizable) {
        _handle->set_x(_width - _handle->get_width());
        _handle->set_y(_height - _handle->get_height());
    }
    if (_closeButton) {
        _closeButton->set_x(_width - _closeButton->get_width() - 3);
        _closeButton->set_y(3);
    }
}

// ---- visibility and saving

void Window::setVisible(bool value) {
    set_visible(value);
    // Closable windows have no id of their own in the list, so their visibility is not saved.
    if (!_closable && boundSave()) saveWindowVisibility();
    // The button counts as toggled while the window is hidden, hence the inverted value.
    if (toggleButton) toggleButton->set_toggled(!get_visible());
    if (get_visible() && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() {
    setVisible(!get_visible());
}

void Window::putOnTop() {
    if (display::DisplayObjectContainer* parent = get_parent()) parent->addChild(rt::Ref<display::DisplayObject>(this));
}

void Window::loadSaveData() {
    PxSave* save = boundSave();
    if (!save) return;
    // On first use the default list is created and written out before it is read back.
    if (!rt::hasField(save->data, kSettings)) {
        initWindowsSave();
        save->flush();
    }
    // A list is read; anything else in its place is not ours to interpret, so the window keeps the
    // visibility it has. Past the end or null reads as hidden; an entry of another type is ignored.
    rt::Value settings = rt::getField(save->data, kSettings, rt::NullMode::Lenient);
    const rt::Array* list = settings.array();
    if (!list) return;
    rt::Value entry = list->get(_id);
    if (entry.isNull())
        set_visible(false);
    else if (entry.isBool())
        set_visible(entry.asBool());
}

void Window::initWindowsSave() {
    // Reads the slot directly, so an unbound save is filled too. The data must be a record, since
    // the list is stored in it under a key.
    PxSave* save = PxG::save.get();
    if (!save || !save->data.isRecord()) return;
    // Ten entries, all true, so windows with ids 0 to 9 start out shown.
    rt::setField(save->data, kSettings, rt::Value(rt::make<rt::Array>(std::vector<rt::Value>(10, rt::Value(true)))),
                 rt::NullMode::Lenient);
}

void Window::saveWindowVisibility() {
    PxSave* save = PxG::save.get();
    if (!save) return;
    // A value that is not a list cannot hold the entry: a fresh list takes its place.
    if (!rt::getField(save->data, kSettings, rt::NullMode::Lenient).isArray()) initWindowsSave();
    // Fetched again because the list may have just been replaced. If the data could not take one,
    // this is null and nothing is saved.
    rt::Array* list = rt::getField(save->data, kSettings, rt::NullMode::Lenient).array();
    if (!list) return;
    list->set(_id, rt::Value(get_visible()));
    save->flush();
}

// ---- destroy

void Window::close() {
    destroy();
}

void Window::destroy() {
    // Clearing the size limits first makes a later updateSize return before it touches the parts.
    minSize = nullptr;
    maxSize = nullptr;
    _bounds = nullptr;
    // A window without a handle has a null entry here, and a part that has moved to another parent
    // is left there; the references are dropped either way.
    for (auto* part : {&_shadow, &_background, &_header, &_handle}) {
        if (*part && (*part)->get_parent() == this) removeChild(*part);
        *part = nullptr;
    }
    if (_title && _title->get_parent() == this) removeChild(_title);
    _title = nullptr;
    _drag = nullptr;
    _closeButton = PxDestroyUtil::destroy(_closeButton);
    if (enterFrameId_) removeEventListener(enterFrameId_);
    if (mouseDownId_) removeEventListener(mouseDownId_);
    if (app::EventDispatcher* stage = listenedStage_.get()) {
        stage->removeEventListener(stageMoveId_);
        stage->removeEventListener(stageUpId_);
    }
    // With the ids at 0 and the stage forgotten, a second destroy or the destructor finds no
    // listeners to remove.
    enterFrameId_ = mouseDownId_ = stageMoveId_ = stageUpId_ = 0;
    listenedStage_ = nullptr;
    _dragging = _resizing = false;
}

RT_REGISTER_CLASS(Window, "px.system.debug.Window", display::Sprite) {
    // Seven defaults for eight arguments, so the title must be given. Left alone, the rest mean no
    // icon, size 0 by 0, resizable, no bounds, not closable and always on top.
    b.constructor<std::string, rt::Ref<gfx::BitmapData>, double, double, bool, rt::Ref<gfx::Rectangle>, bool, bool>(
        {rt::Value(), 0, 0, true, rt::Value(), false, true});
    b.staticProperty("BG_COLOR", [] { return rt::Value(Window::BG_COLOR.value); });
    b.staticProperty("HEADER_COLOR", [] { return rt::Value(Window::HEADER_COLOR.value); });
    b.staticProperty("HEADER_ALPHA", [] { return rt::Value(Window::HEADER_ALPHA); });
    b.staticProperty("HEADER_HEIGHT", [] { return rt::Value(Window::HEADER_HEIGHT); });
    b.staticField("windowAmount", &Window::windowAmount);
    b.field("minSize", &Window::minSize).field("maxSize", &Window::maxSize);
    b.field("toggleButton", &Window::toggleButton);
    b.method("resize", &Window::resize).method("reposition", &Window::reposition);
    b.method("updateBounds", &Window::updateBounds).method("setVisible", &Window::setVisible);
    b.method("toggleVisible", &Window::toggleVisible).method("putOnTop", &Window::putOnTop);
    b.method("loadSaveData", &Window::loadSaveData).method("saveWindowVisibility", &Window::saveWindowVisibility);
    b.staticMethod("initWindowsSave", &Window::initWindowsSave);
    b.method("update", &Window::update).method("close", &Window::close).method("destroy", &Window::destroy);
    b.method("bound", &Window::bound).method("updateSize", &Window::updateSize);
    b.method("get_windowWidth", &Window::get_windowWidth);
    b.method("get_windowHeight", &Window::get_windowHeight);
    b.method("get_id", &Window::get_id);
}

}  // namespace px
