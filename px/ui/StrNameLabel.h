// StrNameLabel: a name (an id handed to callbacks) and the label shown for it; the entries of the
// kit's lists and drop-downs. A plain value object.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class StrNameLabel : public rt::Object {
    RT_CLASS(StrNameLabel)
public:
    explicit StrNameLabel(std::string name = "", std::string label = "")
        : name(std::move(name)), label(std::move(label)) {}

    std::string name;
    std::string label;
};

}  // namespace px
