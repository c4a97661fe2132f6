// TextCallbacks: script texts.
#include "source/scripting/TextCallbacks.h"

#include <functional>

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

rt::Ref<ModchartText> scriptText(TavrinLua& host, const std::string& tag) {
    return host.session().modchartTexts->get(rt::Value(tag)).as<ModchartText>();
}

using Setter = std::function<void(px::PxText&, rt::Args)>;

// A setter: the text by tag or play-state field, changed; false with a message when not found.
void addSetter(TavrinLua& host, const std::string& name, int32_t params, Setter set) {
    host.addCallback(name, params, [name, set](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        rt::Ref<px::PxText> t = TavrinLua::getTextObject(tag).as<px::PxText>();
        if (!t) {
            self.luaTrace(name + ": Object " + tag + " doesn't exist!", false, false, kRed);
            return rt::Value(false);
        }
        set(*t, a);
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
            return fallback;
        }
        return get(*t);
    });
}

}  // namespace

void TextCallbacks::add(TavrinLua& host) {
    host.addCallback("makeLuaText", 5, [](TavrinLua& self, rt::Args a) {
        std::string tag;
        for (char c : textOr(a, 0, "null"))
            if (c != '.') tag += c;
        self.resetTextTag(tag);
        if (!self.session().makes.allow(ScriptMakes::Text, self, "makeLuaText")) return rt::Value();
        auto t = rt::make<ModchartText>(number(a, 3), number(a, 4), textOr(a, 1, "null"), integer(a, 2));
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
    addSetter(host, "setTextColor", 2,
              [](px::PxText& t, rt::Args a) { t.set_color(TavrinLua::colorFromString(text(a, 1))); });
    addSetter(host, "setTextFont", 2, [](px::PxText& t, rt::Args a) {
        std::string font = Paths::font(textOr(a, 1, "null"));
        if (!font.empty()) t.set_font(font);
    });
    addSetter(host, "setTextItalic", 2, [](px::PxText& t, rt::Args a) { t.set_italic(flag(a, 1)); });
    addSetter(host, "setTextAlignment", 2, [](px::PxText& t, rt::Args a) {
        std::string align = rt::toLowerAscii(rt::trim(textOr(a, 1, "left")));
        t.set_alignment(align == "right" || align == "center" ? align : std::string("left"));
    });
    addGetter(host, "getTextString", rt::Value(), [](px::PxText& t) { return rt::Value(t.get_text()); });
    addGetter(host, "getTextSize", rt::Value(-1), [](px::PxText& t) { return rt::Value(t.get_size()); });
    addGetter(host, "getTextFont", rt::Value(), [](px::PxText& t) { return rt::Value(t.get_font()); });
    addGetter(host, "getTextWidth", rt::Value(0), [](px::PxText& t) { return rt::Value(t.get_fieldWidth()); });
    host.addCallback("addLuaText", 1, [](TavrinLua& self, rt::Args a) {
        rt::Ref<ModchartText> t = scriptText(self, textOr(a, 0, "null"));
        if (!t || t->wasAdded) return rt::Value();
        if (auto* group = TavrinLua::getInstance().as<px::PxGroup>()) {
            group->add(t.get());
            t->wasAdded = true;
        }
        return rt::Value();
    });
    host.addCallback("removeLuaText", 2, [](TavrinLua& self, rt::Args a) {
        removeTagged(*self.session().modchartTexts, textOr(a, 0, "null"), a[1].isNull() ? true : flag(a, 1));
        return rt::Value();
    });
}

}  // namespace game
