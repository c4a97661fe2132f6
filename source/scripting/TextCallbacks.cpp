// TextCallbacks: script texts.
#include "source/scripting/TextCallbacks.h"

#include <functional>

#include "platform/gfx/BitmapData.h"
#include "px/group/PxGroup.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ModchartText.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// Looks only among the session's tagged texts, so play-state fields, which getTextObject also
// finds, are not reached here. The result is null when the tag gives no text.
rt::Ref<ModchartText> scriptText(TavrinLua& host, const std::string& tag) {
    return host.session().modchartTexts->get(rt::Value(tag)).as<ModchartText>();
}

using Setter = std::function<void(px::PxText&, rt::Args)>;

// What the setters change, kept to put back when a change is refused.
struct TextLook {
    std::string text, font, alignment;
    int32_t size, color, borderColor;
    double fieldWidth, borderSize;
    bool italic;

    // Copies the values rather than referring to the text, so later setter calls cannot alter what
    // restore puts back.
    explicit TextLook(px::PxText& t)
        : text(t.get_text()),
          font(t.get_font()),
          alignment(t.get_alignment()),
          size(t.get_size()),
          color(t.color),
          borderColor(t.get_borderColor()),
          fieldWidth(t.get_fieldWidth()),
          borderSize(t.get_borderSize()),
          italic(t.get_italic()) {}

    // The graphic is regenerated last, once every property is back, so it is built from the
    // complete old look and not from a mixture.
    void restore(px::PxText& t) const {
        t.set_text(text);
        t.set_font(font);
        t.set_alignment(alignment);
        t.set_size(size);
        t.set_color(color);
        t.set_borderColor(borderColor);
        t.set_fieldWidth(fieldWidth);
        t.set_borderSize(borderSize);
        t.set_italic(italic);
        t.regenGraphic();
    }
};

// A setter: the text by tag or play-state field, changed; false with a message when not found.
// A text a script changes is the script's from then on: its bitmap and characters count in what
// mods hold, and a change they would take past the bound is refused with a red line, the text
// left as it was.
void addSetter(TavrinLua& host, const std::string& name, int32_t params, Setter set) {
    // The lambda outlives this call, so it holds copies of the name, the setter and the charge
    // label, which is built once, for example "from setTextSize".
    host.addCallback(name, params, [name, set, charge = "from " + name](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        rt::Ref<px::PxText> t = TavrinLua::getTextObject(tag).as<px::PxText>();
        if (!t) {
            self.luaTrace(name + ": Object " + tag + " doesn't exist!", false, false, kRed);
            return rt::Value(false);
        }
        // Taken before the charge and the change, as either may throw and the catch needs the
        // untouched look.
        TextLook before(*t);
        try {
            t->chargeToMods(charge);
            set(*t, a);
            // The bitmap is made now, so a refusal falls on this call and not on a frame's drawing.
            t->settle();
        } catch (const rt::Exception& refused) {
            // The old look returns before the message is shown. That message is forced, so it
            // appears without luaDebugMode, unlike the one for a missing object.
            before.restore(*t);
            self.luaTrace(name + ": " + refused.what(), true, false, kRed);
            return rt::Value(false);
        }
        return rt::Value(true);
    });
}

using Getter = std::function<rt::Value(px::PxText&)>;

void addGetter(TavrinLua& host, const std::string& name, rt::Value fallback, Getter get) {
    host.addCallback(name, 1, [name, fallback, get](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        rt::Ref<px::PxText> t = TavrinLua::getTextObject(tag).as<px::PxText>();
        if (!t) {
            self.luaTrace(name + ": Object " + tag + " doesn't exist!", false, false, kRed);
            // The fallback tells the script that no text was found: no value for the string and
            // the font, -1 for the size, 0 for the width.
            return fallback;
        }
        return get(*t);
    });
}

}  // namespace

// The lambdas capture nothing of `host`; they work on `self`, the script whose call is running.
void TextCallbacks::add(TavrinLua& host) {
    host.addCallback("makeLuaText", 5, [](TavrinLua& self, rt::Args a) {
        std::string tag;
        // Dots are dropped from the tag, so "my.text" is stored as "mytext". addLuaText looks up
        // its argument unchanged.
        for (char c : textOr(a, 0, "null"))
            if (c != '.') tag += c;
        // The tag is reset before the limit check and the construction, so a refusal by either
        // does not bring back what the tag held.
        self.resetTextTag(tag);
        if (!self.session().makes.allow(ScriptMakes::Text, self, "makeLuaText", tag)) return rt::Value();
        // Declared outside the try so the catch can destroy a text that was built but refused
        // while settling. It is still null when the constructor itself threw.
        rt::Ref<ModchartText> t;
        try {
            // The text, its bitmaps and its characters count in what mods hold.
            gfx::BitmapData::ModCharge charge("from makeLuaText");
            // The script passes tag, text, then three numbers; the constructor takes the last two
            // numbers first, then the text, then the first number as an integer.
            t = rt::make<ModchartText>(number(a, 3), number(a, 4), textOr(a, 1, "null"), integer(a, 2));
            t->settle();
        } catch (const rt::Exception& refused) {
            if (t) t->destroy();
            self.luaTrace(std::string("makeLuaText: ") + refused.what(), true, false, kRed);
            return rt::Value();
        }
        // Stored only after settling succeeded, so a refused text never gets under the tag. It
        // joins no group until addLuaText.
        self.session().modchartTexts->set(rt::Value(tag), rt::Value(t));
        self.session().makes.record(ScriptMakes::Text, &self, *t, tag);
        return rt::Value();
    });
    addSetter(host, "setTextString", 2, [](px::PxText& t, rt::Args a) { t.set_text(textOr(a, 1, "null")); });
    addSetter(host, "setTextSize", 2, [](px::PxText& t, rt::Args a) { t.set_size(integer(a, 1)); });
    addSetter(host, "setTextWidth", 2, [](px::PxText& t, rt::Args a) { t.set_fieldWidth(number(a, 1)); });
    addSetter(host, "setTextBorder", 3, [](px::PxText& t, rt::Args a) {
        int32_t color = TavrinLua::colorFromString(text(a, 2));
        t.set_borderSize(integer(a, 1));
        t.set_borderColor(color);
    });
    // For example, "FF0000" gets the implied "0xff" and becomes 0xFFFF0000, which is opaque red.
    addSetter(host, "setTextColor", 2,
              [](px::PxText& t, rt::Args a) { t.set_color(TavrinLua::colorFromString(text(a, 1))); });
    addSetter(host, "setTextFont", 2, [](px::PxText& t, rt::Args a) {
        std::string font = Paths::font(textOr(a, 1, "null"));
        // An empty path leaves the current font, and the script still gets true.
        if (!font.empty()) t.set_font(font);
    });
    addSetter(host, "setTextItalic", 2, [](px::PxText& t, rt::Args a) { t.set_italic(flag(a, 1)); });
    addSetter(host, "setTextAlignment", 2, [](px::PxText& t, rt::Args a) {
        std::string align = rt::toLowerAscii(rt::trim(textOr(a, 1, "left")));
        // " Right " has become "right" by now and is kept; an unknown word such as "middle" gives
        // "left".
        t.set_alignment(align == "right" || align == "center" ? align : std::string("left"));
    });
    addGetter(host, "getTextString", rt::Value(), [](px::PxText& t) { return rt::Value(t.get_text()); });
    addGetter(host, "getTextSize", rt::Value(-1), [](px::PxText& t) { return rt::Value(t.get_size()); });
    addGetter(host, "getTextFont", rt::Value(), [](px::PxText& t) { return rt::Value(t.get_font()); });
    addGetter(host, "getTextWidth", rt::Value(0), [](px::PxText& t) { return rt::Value(t.get_fieldWidth()); });
    host.addCallback("addLuaText", 1, [](TavrinLua& self, rt::Args a) {
        rt::Ref<ModchartText> t = scriptText(self, textOr(a, 0, "null"));
        // A text already added is left alone, so a repeated call cannot put it in the group twice.
        if (!t || t->wasAdded) return rt::Value();
        if (auto* group = TavrinLua::getInstance().as<px::PxGroup>()) {
            group->add(t.get());
            // Marked only once a group took it, so a call made without one can be repeated later.
            t->wasAdded = true;
        }
        return rt::Value();
    });
    host.addCallback("removeLuaText", 2, [](TavrinLua& self, rt::Args a) {
        // Arguments are padded to two values, so a[1] can be read even when the script passed only
        // the tag; a missing or nil second argument counts as true.
        removeTagged(*self.session().modchartTexts, textOr(a, 0, "null"), a[1].isNull() ? true : flag(a, 1));
        return rt::Value();
    });
}

}  // namespace game
