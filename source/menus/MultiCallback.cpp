// Joining completions.
#include "source/menus/MultiCallback.h"

#include "runtime/Bind.h"
#include "runtime/Trace.h"

namespace game {

// Counts completions down to one final call: add raises the count and files an id in unfired, and
// fire moves that id to fired and runs the callback once the count is zero. Make all adds before a
// completion can arrive: a lone function added and called at once already brings the count to
// zero.
MultiCallback::MultiCallback(std::function<void()> callback, std::optional<std::string> logId)
    : callback(std::move(callback)), logId(std::move(logId)) {}

std::function<void()> MultiCallback::add(const std::string& name) {
    // The running number keeps ids distinct when names repeat: two adds of "load" give "0:load"
    // and "1:load".
    std::string id = std::to_string(length) + ":" + name;
    ++length;
    ++numRemaining;
    // A strong reference kept in the object's own map would form a cycle and hold the object alive
    // for good.
    rt::WeakRef<MultiCallback> weak(this);
    unfired[id] = [weak, id] {
        if (auto* self = weak.get()) self->fire(id);
    };
    rt::Ref<MultiCallback> self(this);
    return [self, id] { self->fire(id); };
}

void MultiCallback::fire(const std::string& id) {
    // A second call of the same function finds its id gone, so the count drops once for each add.
    auto it = unfired.find(id);
    if (it == unfired.end()) {
        log("already fired " + id);
        return;
    }
    // Kept alive to the end: the final callback may drop the last outside reference.
    rt::Ref<MultiCallback> keep(this);
    unfired.erase(it);
    fired.push_back(id);
    --numRemaining;
    log("fired " + id + ", " + std::to_string(numRemaining) + " remaining");
    if (numRemaining == 0) {
        log("all callbacks fired");
        callback();
    }
}

// Ids come in the map's string order, not the order of adding: "10:a" stands before "2:a".
std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    for (auto& [id, fn] : unfired) ids.push_back(id);
    return ids;
}

void MultiCallback::log(const std::string& msg) const {
    if (logId) RT_TRACE(*logId + ": " + msg);
}

RT_REGISTER_CLASS(MultiCallback, "MultiCallback", rt::Object) {
    b.field("callback", &MultiCallback::callback);
    b.field("logId", &MultiCallback::logId);
    b.field("length", &MultiCallback::length);
    b.field("numRemaining", &MultiCallback::numRemaining);
    // Each read builds a new map, so a script that edits it does not touch the count.
    b.rawField("unfired", [](MultiCallback& m) {
        auto map = rt::make<rt::Map>();
        for (auto& [id, fn] : m.unfired) map->set(rt::Value(id), rt::toValue(fn));
        return rt::Value(map);
    });
    b.field("fired", &MultiCallback::fired);
    b.constructor<std::function<void()>, std::optional<std::string>>({rt::Value()});
    b.method("add", &MultiCallback::add, {rt::Value("untitled")});
    b.method("getFired", &MultiCallback::getFired);
    b.method("getUnfired", &MultiCallback::getUnfired);
    b.method("log", &MultiCallback::log);
}

}  // namespace game
