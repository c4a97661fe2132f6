// ModchartSprite: the sprite scripts make.
#include "source/scripting/ModchartSprite.h"

#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"

namespace game {

ModchartSprite::ModchartSprite(double x, double y) : px::PxSprite(x, y) {
    // The preference is read once, as the sprite is made.
    antialiasing = ClientPrefs::globalAntialiasing;
}

RT_REGISTER_CLASS(ModchartSprite, "ModchartSprite", px::PxSprite) {
    // Both arguments may be left out when made by name; each then counts as 0.
    b.constructor<double, double>({rt::Value(0), rt::Value(0)});
    b.field("wasAdded", &ModchartSprite::wasAdded);
    b.field("animOffsets", &ModchartSprite::animOffsets);
}

}  // namespace game
