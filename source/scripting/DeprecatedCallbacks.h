// DeprecatedCallbacks: the old names scripts still call, each doing its job (mostly on script
// sprites only) and warning, on every call, which newer callback replaces it.
#pragma once

namespace game {

class TavrinLua;

class DeprecatedCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
