// The player's character: hold time, miss recovery and the death loop.
#include "source/characters/Boyfriend.h"

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Bind.h"

namespace game {

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed) {
    px::PxAnimation* current = animation ? animation->get_curAnim() : nullptr;
    if (!debugMode && current) {
        const std::string name = currentAnimName();
        if (name.rfind("sing", 0) == 0)
            holdTimer += elapsed;
        else
            holdTimer = 0;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "miss") == 0 && current->finished)
            playAnim("idle", true, false, 10);
        if (name == "firstDeath" && current->finished && startedDeath) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

RT_REGISTER_CLASS(Boyfriend, "Boyfriend", Character) {
    b.constructor<double, double, std::string>({rt::Value("bf")});
    b.field("startedDeath", &Boyfriend::startedDeath);
}

}  // namespace game
