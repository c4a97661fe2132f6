// PxBaseKeyList: for one button state, whether a key is in it: every answer asks the key manager
// at the moment of the read. The manager owns the list; the list points back weakly.
#pragma once

#include <cstdint>

#include "px/input/PxKeyManager.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxBaseKeyList : public rt::Object {
    RT_CLASS(PxBaseKeyList)
public:
    PxBaseKeyList(int32_t status, PxKeyManager* keyManager) : status(status), keyManager(keyManager) {}

    // The InputState this list reports.
    int32_t status;
    rt::WeakRef<PxKeyManager> keyManager;

    // Whether the key with that code is in the state (false for a code without an input).
    bool check(int32_t keyCode) const {
        PxKeyManager* m = keyManager.get();
        return m && m->checkStatusUnsafe(keyCode, status);
    }
    // Whether any (or no) key of the manager is in the state.
    bool get_ANY() const;
    bool get_NONE() const { return !get_ANY(); }
};

}  // namespace px
