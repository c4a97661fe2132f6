// TextCallbacks: the texts scripts make (by tag in the session's `modchartTexts`), their setters
// and getters (which also reach the play state's own text fields by name), and showing and
// removing them.
#pragma once

namespace game {

class TavrinLua;

class TextCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
