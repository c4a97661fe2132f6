// Program entry of the game: the whole run, with a last guard for errors that escape even the
// crash handler's reach (before it is installed or after the loop).
#include <cstdio>
#include <exception>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "source/startup/CrashHandler.h"
#include "source/startup/ProgramEntry.h"

int main() {
    try {
        return game::ProgramEntry::create();
    } catch (const std::exception& e) {
        game::CrashHandler::onCrash(e.what());
    } catch (...) {
        game::CrashHandler::onCrash("unknown error");
    }
}
