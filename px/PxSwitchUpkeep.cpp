// PxSwitchUpkeep: the list of the engine's work at a switch.
#include "px/PxSwitchUpkeep.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace px {

namespace {

struct Entry {
    PxSwitchUpkeep::Id id;
    std::function<void()> work;
};

// Never destroyed: objects made before the first piece of work (the managers' static holders) may
// take theirs out at the program's end.
std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>;
    return *list;
}

}  // namespace

PxSwitchUpkeep::Id PxSwitchUpkeep::add(std::function<void()> work) {
    static Id next = 0;
    const Id id = ++next;
    entries().push_back({id, std::move(work)});
    return id;
}

void PxSwitchUpkeep::remove(Id id) {
    std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

void PxSwitchUpkeep::run() {
    const std::vector<Entry> now = entries();
    for (const Entry& e : now) e.work();
}

}  // namespace px
