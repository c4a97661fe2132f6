// APIStuff: the dark window title bar. The window is found by its title among the application's
// windows; on systems without the call it does nothing (os::setDarkTitleBar).
#pragma once

#include <string>

namespace game {

class APIStuff {
public:
    static void setDarkMode(const std::string& title, bool enable);
};

}  // namespace game
