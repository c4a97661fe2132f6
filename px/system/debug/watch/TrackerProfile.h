// What a tracker follows on instances of one class: the variables to show and the classes whose
// profiles this one extends. The lists are shared with the caller, not copied.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class TrackerProfile : public rt::Object {
    RT_CLASS(TrackerProfile)
public:
    // objectClass is a class value; variables a list of names and extensions a list of classes,
    // each may be null.
    explicit TrackerProfile(const rt::Value& objectClass = {}, const rt::Value& variables = {},
                            const rt::Value& extensions = {})
        : objectClass(objectClass), variables(variables), extensions(extensions) {}

    rt::Value objectClass;
    rt::Value variables;
    rt::Value extensions;

    // "(variables: [x,y] | extensions: null)".
    std::string toString() const;
};

}  // namespace px
