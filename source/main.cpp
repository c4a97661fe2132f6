// Program entry of the game.
#include <cstdio>

#include "source/GameInfo.h"

int main() {
    std::printf("%s %s\n", game::GameInfo::name, game::GameInfo::version);
    return 0;
}
