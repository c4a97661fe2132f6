/*
 * Packs images into one growing bitmap, with a binary tree of rectangles that tracks used and free
 * space. addNode() returns the leaf already placed for a known key; otherwise it fills the empty
 * root, uses a free leaf, or grows the root to the right or downwards. Each way ends in
 * divideNode(), which cuts out the leaf, brings the bitmap up to the root's size, draws the image,
 * adds a frame and enters the leaf in `nodes`. Growth hangs the old tree in at (0, 0), so placed
 * leaves keep their positions and the old pixels can be copied unchanged.
 */
#include "px/graphics/atlas/PxAtlas.h"

#include <algorithm>
#include <numbers>

#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// The point is shared: a caller that changes its x or y changes the default for atlases
// constructed later.
const PxPoint::Ref& PxAtlas::get_defaultMinSize() {
    static const PxPoint::Ref size = rt::make<PxPoint>(128, 128);
    return size;
}

const PxPoint::Ref& PxAtlas::get_defaultMaxSize() {
    static const PxPoint::Ref size = rt::make<PxPoint>(1024, 1024);
    return size;
}

// ---- Construction and lifetime

PxAtlas::PxAtlas() = default;

// The order of the steps matters, because each size setter tests its value against limits set
// before it, and initRoot() needs the final minima and the powerOfTwo flag. A maximum that is not
// above the minimum on its axis gives way to minWidth or minHeight.
PxAtlas::PxAtlas(std::string name, bool powerOfTwo, int32_t border, bool rotate, const PxPoint::Ref& minSize,
                 const PxPoint::Ref& maxSize)
    : name(std::move(name)), border(std::max(border, 0)) {
    // There is no root yet, so this stores just the flag; the size setters below likewise find no
    // tree to grow.
    set_powerOfTwo(powerOfTwo);
    const PxPoint& lo = minSize ? *minSize : *get_defaultMinSize();
    const PxPoint& hi = maxSize ? *maxSize : *get_defaultMaxSize();
    // The maxima are still the defaults here, so a minimum above them is refused.
    set_minWidth(rt::toInt(lo.x));
    set_minHeight(rt::toInt(lo.y));
    set_maxWidth(hi.x > lo.x ? rt::toInt(hi.x) : minWidth);
    set_maxHeight(hi.y > lo.y ? rt::toInt(hi.y) : minHeight);
    allowRotation = rotate;
    initRoot();
    _atSwitch = PxSwitchUpkeep::Work(PxSwitchUpkeep::Work::Holding{}, this, &PxAtlas::onClear);
}

PxAtlas::~PxAtlas() {
    // Taken apart leaf first, so a deep tree is not freed by a chain of nested destructors.
    deleteSubtree(root);
}

// Leaves the atlas usable: a new empty root of the minimum size stands ready, and a bitmap is made
// again when one is needed. After destroy() the root stays null instead and addNode() returns
// null.
void PxAtlas::clear() {
    deleteSubtree(root);
    initRoot();
    BitmapFrontEnd::instance().removeByKey(name);
    set_bitmapData(nullptr);
    nodes.clear();
    _graphic = nullptr;
}

void PxAtlas::destroy() {
    if (_destroyed) return;
    // Set before any work, so a second call, also one arriving through onClear() meanwhile,
    // returns at once.
    _destroyed = true;
    rt::Ref<PxAtlas> keep(this);  // the upkeep may hold the last reference
    _tempStorage.reset();
    deleteSubtree(root);
    root = nullptr;
    BitmapFrontEnd::instance().removeByKey(name);
    set_bitmapData(nullptr);
    nodes.clear();
    _graphic = nullptr;
    _atSwitch.end();
}

void PxAtlas::onClear() {
    // An atlas that is not persistent goes in any case. A persistent one goes when its graphic has
    // no users left, and stays if it has no graphic.
    if (!persist || (_graphic && _graphic->useCount <= 0)) destroy();
}

// ---- Adding and finding

PxNode::Ref PxAtlas::addNode(const rt::Value& source, const std::optional<std::string>& key) {
    if (!root) return nullptr;
    std::optional<std::string> k = PxAssets::resolveKey(source, key);
    if (!k) return nullptr;
    // The key is looked up before the bitmap is resolved, so a known key returns its leaf even
    // when the source is a different image.
    if (const PxNode::Ref* placed = nodes.find(*k)) return *placed;
    rt::Ref<gfx::BitmapData> data = PxAssets::resolveBitmapData(source);
    if (!data) return nullptr;
    if (!root->left) return insertFirstNodeInRoot(data, k);
    // While the root has no remainder the free space inside it is not searched.
    if (!root->right) return expand(data, k);
    if (PxNode::Ref leaf = tryInsert(data, k)) return leaf;
    // expand() refuses a root that has a right child, because it hangs the new space there. The
    // wrapper has the same size and just a left child, so growth can start again.
    PxNode::Ref unwrapped = root;
    wrapRoot();
    PxNode::Ref leaf = expand(data, k);
    // A failed growth leaves the tree as it was, so later images still search the free leaves.
    if (!leaf) root = unwrapped;
    return leaf;
}

PxNode::Ref PxAtlas::getNode(const std::string& key) const {
    const PxNode::Ref* found = nodes.find(key);
    return found ? *found : nullptr;
}

// ---- Placement steps

bool PxAtlas::fitsLimits(int64_t width, int64_t height) const {
    if (width < 0 || height < 0) return false;
    // A maximum of 0 or below sets no limit here; the side and pixel limits of BitmapData still
    // apply.
    if (maxWidth > 0 && width > maxWidth) return false;
    if (maxHeight > 0 && height > maxHeight) return false;
    return width <= gfx::BitmapData::kMaxSide && height <= gfx::BitmapData::kMaxSide &&
           width * height <= gfx::BitmapData::kMaxPixels;
}

// The bitmap is left alone; it follows at the next expandBitmapData(). With powerOfTwo a minimum
// of 100 gives a root side of 128.
void PxAtlas::initRoot() {
    int32_t w = minWidth, h = minHeight;
    if (powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    root = rt::make<PxNode>(PxRect::get(0, 0, w, h), this);
}

// Gives the smallest power of two that is not below the number: 128 stays 128, 129 gives 256, and
// 0 or a negative number gives 1.
int32_t PxAtlas::getNextPowerOfTwo(double number) {
    int32_t n = rt::toInt(number);
    if (n > 0 && (n & (n - 1)) == 0) return n;
    // Counted wide: above 2^30 the next power does not fit and doubling in 32 bits would never end.
    int64_t result = 1;
    while (result < n) result *= 2;
    return rt::toInt(double(result));
}

PxNode::Ref PxAtlas::insertFirstNodeInRoot(const rt::Ref<gfx::BitmapData>& data,
                                           const std::optional<std::string>& key) {
    if (!root || root->left || !data) return nullptr;
    // The border is added once per axis, so the gap lies to the right of and below the image.
    int32_t iw = data->get_width() + border, ih = data->get_height() + border;
    int32_t w = iw, h = ih;
    if (powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    w = std::max(w, minWidth);
    h = std::max(h, minHeight);
    // Rounded again because the minimum need not be a power of two: an image side of 60 with
    // border 1 goes from 61 to 64, is raised to a minimum of 100, and ends at 128.
    if (powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    // Tested before the root is touched, so a refused image leaves its size unchanged.
    if (!fitsLimits(w, h)) return nullptr;
    // Resizing in place works because the root has no children here; later growth has to go
    // through expandRoot().
    root->set_width(w);
    root->set_height(h);
    // The first image is never turned.
    return divideNode(root, iw, ih, needToDivideHorizontally(*root, iw, ih), data, key);
}

PxNode::Ref PxAtlas::tryInsert(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key) {
    if (!data) return nullptr;
    int32_t iw = data->get_width() + border, ih = data->get_height() + border;
    bool turned = false;
    PxNode::Ref node = findNodeToInsert(iw, ih);
    if (allowRotation) {
        PxNode::Ref t = findNodeToInsert(ih, iw);
        // On equal areas the upright leaf wins.
        if (t &&
            (!node || int64_t(t->get_width()) * t->get_height() < int64_t(node->get_width()) * node->get_height())) {
            node = t;
            turned = true;
            // From here on the size is that of the image as it lies in the atlas. The bitmap
            // itself stays upright until drawInto() turns it.
            std::swap(iw, ih);
        }
    }
    if (!node) return nullptr;
    return divideNode(node, iw, ih, needToDivideHorizontally(*node, iw, ih), data, key, turned);
}

// Finds the empty leaf of smallest area that holds the given size, walking the tree with its own
// stack instead of recursion.
PxNode::Ref PxAtlas::findNodeToInsert(int32_t insertWidth, int32_t insertHeight) const {
    // Children lie inside their parent, so a node that is too small rules out everything below it.
    auto fits = [&](const PxNode* n) { return n && n->rect->width >= insertWidth && n->rect->height >= insertHeight; };
    std::vector<PxNode*> postponed;
    PxNode* current = root.get();
    PxNode* best = nullptr;
    // Kept in 32-bit arithmetic: with either maximum at 0 no leaf qualifies.
    int32_t bestArea = rt::wrapAdd(rt::wrapMul(maxWidth, maxHeight), 1);
    while (current) {
        if (current->get_isEmpty() && fits(current)) {
            int32_t area = rt::wrapMul(current->get_width(), current->get_height());
            // The comparison is strict, so among equal areas the first leaf met wins. The starting
            // bound is one above the maximum area, 1048577 for 1024 by 1024, so that a leaf
            // filling the whole maximum still qualifies.
            if (area < bestArea) {
                best = current;
                bestArea = area;
            }
        }
        bool leftFits = fits(current->left.get());
        bool rightFits = fits(current->right.get());
        if (leftFits && rightFits) {
            // Both sides may hold a fit: the left one is walked first and the right one waits on
            // the stack.
            postponed.push_back(current->right.get());
            current = current->left.get();
        } else if (leftFits) {
            current = current->left.get();
        } else if (rightFits) {
            current = current->right.get();
        } else if (postponed.empty()) {
            current = nullptr;
        } else {
            current = postponed.back();
            postponed.pop_back();
        }
    }
    return PxNode::Ref(best);
}

bool PxAtlas::needToDivideHorizontally(const PxNode& node, int32_t insertWidth, int32_t insertHeight) const {
    // True when more width than height would be left over. A tie gives false, which cuts the node
    // into rows.
    return node.get_height() - insertHeight < node.get_width() - insertWidth;
}

// Cuts a node in two steps: into a strip and the rest, then the strip into the leaf and a spare. A
// 100 by 80 node at (0, 0) taking 30 by 20 horizontally gets a 30 by 80 strip and a 70 by 80 rest
// at x 30; the strip holds the leaf and a 30 by 60 spare at y 20. A remainder of zero size gets no
// node, so either right child may be null.
PxNode::Ref PxAtlas::divideNode(const PxNode::Ref& node, int32_t iw, int32_t ih, bool divideHorizontally,
                                const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key,
                                bool turned) {
    if (!node) return nullptr;
    int32_t x = node->get_x(), y = node->get_y(), w = node->get_width(), h = node->get_height();
    auto make = [this](double nx, double ny, double nw, double nh) {
        return rt::make<PxNode>(PxRect::get(nx, ny, nw, nh), this);
    };
    PxNode::Ref column, rest, spare;
    if (divideHorizontally) {
        column = make(x, y, iw, h);
        if (w - iw > 0) rest = make(x + iw, y, w - iw, h);
        if (h - ih > 0) spare = make(x, y + ih, iw, h - ih);
    } else {
        column = make(x, y, w, ih);
        if (h - ih > 0) rest = make(x, y + ih, w, h - ih);
        if (w - iw > 0) spare = make(x + iw, y, w - iw, ih);
    }
    // Without a key the leaf is not marked filled; expandRoot() and set_powerOfTwo() use such a
    // leaf as a placeholder for the old tree.
    auto leaf = rt::make<PxNode>(PxRect::get(x, y, iw, ih), this, key.has_value(), key, turned);
    column->left = leaf;
    column->right = spare;
    node->left = column;
    node->right = rest;
    if (key && data) {
        // Has to come before drawing: the root may have grown since the last image, and the leaf
        // may lie outside the present bitmap.
        expandBitmapData();
        drawInto(*leaf, *data, turned);
        addNodeToAtlasFrames(leaf);
        nodes.set(*key, leaf);
    }
    return leaf;
}

void PxAtlas::drawInto(const PxNode& leaf, gfx::BitmapData& data, bool turned) {
    if (turned) {
        // A quarter turn clockwise: the image's top edge runs down the right side of the leaf.
        gfx::Matrix matrix;
        // The turn about the origin puts the image to the left of x 0, so it is moved back by its
        // own height. A 40 by 30 image for a leaf at (10, 0) is shifted by 40 and covers x 10 to
        // 40 and y 0 to 40.
        matrix.rotate(0.5 * std::numbers::pi);
        matrix.translate(data.get_height() + leaf.get_x(), leaf.get_y());
        bitmapData->draw(data, &matrix);
    } else {
        bitmapData->copyPixels(data, data.get_rect(), gfx::Point(leaf.get_x(), leaf.get_y()));
    }
}

void PxAtlas::wrapRoot() {
    if (!root) return;
    auto wrapper = rt::make<PxNode>(PxRect::get(0, 0, root->get_width(), root->get_height()), this);
    wrapper->left = root;
    root = wrapper;
}

// Grows the root by a strip at the right or the bottom, whichever gives the smaller total area,
// and places the image there. With a 128 by 128 root, a 50 by 30 image, no border, rounding or
// rotation, right gives 178 by 128 (22784) and bottom 128 by 158 (20224), so the root grows
// downwards. Returns null with the tree untouched if no candidate keeps to the limits.
PxNode::Ref PxAtlas::expand(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key) {
    if (!root || root->right || !data) return nullptr;
    int32_t iw = data->get_width() + border, ih = data->get_height() + border;
    int32_t rw = root->get_width(), rh = root->get_height();

    struct Candidate {
        int32_t w, h;
        bool fits;
        int64_t area() const { return int64_t(w) * h; }
    };
    auto round = [this](int32_t v) { return powerOfTwo ? getNextPowerOfTwo(v) : v; };
    auto candidate = [&](int32_t w, int32_t h, bool turned) {
        Candidate c{round(w), round(h), false};
        // Without rotation the turned candidates are marked as not fitting, so pick() cannot
        // choose them.
        c.fits = (!turned || allowRotation) && fitsLimits(c.w, c.h);
        return c;
    };
    Candidate right = candidate(rw + iw, std::max(rh, ih), false);
    Candidate bottom = candidate(std::max(rw, iw), rh + ih, false);
    Candidate turnedRight =
        allowRotation ? candidate(rw + ih, std::max(rh, iw), true) : candidate(rw + iw, std::max(rh, ih), true);
    Candidate turnedBottom =
        allowRotation ? candidate(std::max(rw, ih), rh + iw, true) : candidate(std::max(rw, iw), rh + ih, true);
    if (!right.fits && !bottom.fits && !turnedRight.fits && !turnedBottom.fits) return nullptr;

    // Per side: the upright candidate unless the turned one fits and takes strictly less area.
    struct Side {
        Candidate size;
        bool turned;
        bool present;
    };
    auto pick = [](const Candidate& upright, const Candidate& turned) {
        if (upright.fits) {
            if (turned.fits && turned.area() < upright.area()) return Side{turned, true, true};
            return Side{upright, false, true};
        }
        if (turned.fits) return Side{turned, true, true};
        return Side{upright, false, false};
    };
    Side rightSide = pick(right, turnedRight);
    Side bottomSide = pick(bottom, turnedBottom);
    // On equal areas the root grows to the right.
    bool growRight = rightSide.present && (!bottomSide.present || !(bottomSide.size.area() < rightSide.size.area()));
    const Side& side = growRight ? rightSide : bottomSide;

    int32_t w = side.turned ? ih : iw, h = side.turned ? iw : ih;
    // The first growth uses the unrounded sums, so the image is drawn into a bitmap of that size
    // and the second growth brings the root up to the rounded size.
    if (growRight) {
        expandRoot(rw + w, std::max(rh, h), true);
    } else {
        expandRoot(std::max(rw, w), rh + h, false);
    }
    // The right child of the grown root is the new strip. The image goes to its start, and what is
    // left becomes free nodes.
    PxNode::Ref leaf = divideNode(root->right, w, h, true, data, key, side.turned);
    // Does nothing if rounding added nothing. Otherwise the root is now larger than the bitmap,
    // which catches up at the next expandBitmapData().
    expandRoot(side.size.w, side.size.h, false, true);
    return leaf;
}

void PxAtlas::expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide) {
    // One growing side is enough to go on, so the other must not be below its old size, or the old
    // tree would not fit in the new root.
    if (!root || !(root->rect->width < newWidth || root->rect->height < newHeight)) return;
    PxNode::Ref old = root;
    root = rt::make<PxNode>(PxRect::get(0, 0, newWidth, newHeight), this);
    if (decideHowToDivide) divideHorizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    // No key or bitmap is passed, so this just makes nodes and draws nothing.
    divideNode(root, old->get_width(), old->get_height(), divideHorizontally);
    // The old tree takes the place of the leaf made at (0, 0).
    root->left->left = old;
}

void PxAtlas::expandBitmapData() {
    if (!root) return;
    int32_t w = root->get_width(), h = root->get_height();
    if (bitmapData && bitmapData->get_width() == w && bitmapData->get_height() == h) return;
    auto grown = rt::make<gfx::BitmapData>(w, h, true, 0u);
    // Copied before the old bitmap is disposed of. Position (0, 0) is right because growth does
    // not move placed leaves.
    if (bitmapData) grown->copyPixels(*bitmapData, bitmapData->get_rect(), gfx::Point(0, 0));
    PxDestroyUtil::dispose(bitmapData);
    set_bitmapData(nullptr);
    set_bitmapData(grown);
}

void PxAtlas::addNodeToAtlasFrames(const PxNode::Ref& node) {
    // With no graphic no frame is made; the leaf is still drawn and found through `nodes`.
    if (!_graphic || !node || !node->filled || !node->key) return;
    rt::Ref<PxFramesCollection> frames = _graphic->get_atlasFrames();
    if (!frames || frames->framesByName.count(*node->key)) return;
    // The frame leaves out the border, and the source size is that of the upright image. A 40 by
    // 30 image turned with border 1 has a 31 by 41 leaf, a 30 by 40 frame and a 40 by 30 source
    // size.
    int32_t w = node->get_width() - border, h = node->get_height() - border;
    PxPoint::Ref sourceSize = node->rotated ? PxPoint::get(h, w) : PxPoint::get(w, h);
    frames->addAtlasFrame(PxRect::get(node->get_x(), node->get_y(), w, h), sourceSize, PxPoint::get(0, 0), *node->key,
                          node->rotated ? -90 : 0);
}

void PxAtlas::deleteSubtree(const PxNode::Ref& node) {
    // Every node comes before its descendants in this list, so destroying it back to front
    // destroys children first without recursion.
    std::vector<PxNode::Ref> order;
    // Both lists hold counted references, so a node stays alive until its turn even if its parent
    // lets go of it.
    std::vector<PxNode::Ref> pending;
    if (node) pending.push_back(node);
    while (!pending.empty()) {
        PxNode::Ref n = std::move(pending.back());
        pending.pop_back();
        if (n->right) pending.push_back(n->right);
        if (n->left) pending.push_back(n->left);
        order.push_back(std::move(n));
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->destroy();
}

// ---- Properties

int32_t PxAtlas::get_width() const {
    return root ? root->get_width() : 0;
}

int32_t PxAtlas::get_height() const {
    return root ? root->get_height() : 0;
}

// Can grow the root but not shrink it. The result is the requested value, rounded up if a larger
// one was asked for with powerOfTwo, and not necessarily the width reached: a refused growth
// returns it too.
int32_t PxAtlas::set_width(int32_t value) {
    if (value > get_width()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (maxWidth >= value && root && root->get_width() < value && fitsLimits(value, root->get_height())) {
            // Because the cut is not horizontal, the new strip becomes the spare beside the old
            // tree, and the root itself gets no right child.
            expandRoot(value, root->get_height(), false);
        }
    }
    return value;
}

int32_t PxAtlas::set_height(int32_t value) {
    if (value > get_height()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (maxHeight >= value && root && root->get_height() < value && fitsLimits(root->get_width(), value)) {
            // Here the new strip lies below the old tree and becomes the root's right child.
            expandRoot(root->get_width(), value, false);
        }
    }
    return value;
}

// A minimum above the maximum is refused, and the result is the value in force. An accepted one
// also widens a root that is narrower.
int32_t PxAtlas::set_minWidth(int32_t value) {
    if (maxWidth >= value) {
        minWidth = value;
        if (get_width() < value) set_width(value);
    }
    return minWidth;
}

int32_t PxAtlas::set_minHeight(int32_t value) {
    if (maxHeight >= value) {
        minHeight = value;
        if (get_height() < value) set_height(value);
    }
    return minHeight;
}

int32_t PxAtlas::set_maxWidth(int32_t value) {
    // A maximum below the minimum or below the present root is refused, so the existing tree stays
    // within it.
    if (value >= minWidth && (!root || value >= get_width())) maxWidth = value;
    return maxWidth;
}

int32_t PxAtlas::set_maxHeight(int32_t value) {
    if (value >= minHeight && (!root || value >= get_height())) maxHeight = value;
    return maxHeight;
}

// Switching on rounds an existing root up, for example 100 by 60 to 128 by 64. If that breaks the
// limits, the flag stays off and false is returned. Switching off changes just the flag.
bool PxAtlas::set_powerOfTwo(bool value) {
    if (value && value != powerOfTwo && root) {
        int32_t nw = getNextPowerOfTwo(root->get_width()), nh = getNextPowerOfTwo(root->get_height());
        if (nw == root->get_width() && nh == root->get_height()) {
            // Already powers of two: only the flag changes.
        } else if (!fitsLimits(nw, nh)) {
            value = false;
        } else {
            PxNode::Ref old = root;
            root = rt::make<PxNode>(PxRect::get(0, 0, nw, nh), this);
            // An old root with nothing placed is dropped rather than hung in.
            if (old->left) {
                divideNode(root, old->get_width(), old->get_height(),
                           needToDivideHorizontally(*root, old->get_width(), old->get_height()));
                root->left->left = old;
            }
        }
    }
    powerOfTwo = value;
    return value;
}

bool PxAtlas::set_persist(bool value) {
    // A graphic made later gets the value in get_graphic(), so it does not matter which comes
    // first.
    if (_graphic) _graphic->persist = value;
    persist = value;
    return value;
}

rt::Ref<gfx::BitmapData> PxAtlas::set_bitmapData(const rt::Ref<gfx::BitmapData>& value) {
    // Null is not passed on, so the graphic keeps its bitmap until a new one is set.
    if (value && _graphic) _graphic->set_bitmap(value);
    bitmapData = value;
    return value;
}

// Reuses the graphic until it is destroyed, then adds the bitmap again under the atlas name, the
// key that clear() and destroy() remove. Before the first image this makes an empty bitmap of the
// root's size; without a root there is none, and the result is null.
PxGraphic::Ref PxAtlas::get_graphic() {
    if (_graphic && !_graphic->isDestroyed()) return _graphic;
    if (!bitmapData) expandBitmapData();
    if (!bitmapData) return nullptr;
    _graphic = BitmapFrontEnd::instance().add(rt::Value(bitmapData), false, name);
    if (_graphic) _graphic->persist = persist;
    return _graphic;
}

}  // namespace px
