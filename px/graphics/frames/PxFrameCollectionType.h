// The kinds of frame collection (how frames were cut from a graphic): an enum whose USER
// constructor carries a text. Graphics file their collections per kind, ordered by `Less`.
#pragma once

#include <string>

#include "runtime/EnumInfo.h"

namespace px {

// A kind value: one shared object per argument-less kind, a new one per USER call.
using PxFrameCollectionKind = rt::Ref<rt::EnumValue>;

class PxFrameCollectionType {
public:
    enum Index : int32_t { IMAGE_INDEX = 0, TILES_INDEX, ATLAS_INDEX, FONT_INDEX, USER_INDEX, FILTER_INDEX };

    // "px.graphics.frames.PxFrameCollectionType"
    static const rt::EnumInfo& info();

    static const PxFrameCollectionKind& IMAGE();
    static const PxFrameCollectionKind& TILES();
    static const PxFrameCollectionKind& ATLAS();
    static const PxFrameCollectionKind& FONT();
    static PxFrameCollectionKind USER(const std::string& name);
    static const PxFrameCollectionKind& FILTER();

    // Index first, then the shorter argument list, then argument texts in byte order; 0 = same key.
    static int compare(const rt::EnumValue& a, const rt::EnumValue& b);
    static bool same(const rt::EnumValue* a, const rt::EnumValue* b) {
        return a == b || (a && b && compare(*a, *b) == 0);
    }

    struct Less {
        bool operator()(const PxFrameCollectionKind& a, const PxFrameCollectionKind& b) const {
            return compare(*a, *b) < 0;
        }
    };
};

}  // namespace px
