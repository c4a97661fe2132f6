// One type filter of an open-file dialog: a description shown to the user and the extensions it
// lets through. A plain value the caller makes and hands to FileReference::browse.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace display {

class FileFilter : public rt::Object {
    RT_CLASS(FileFilter)
public:
    // `extension` lists one or more extensions separated by ";", each written "json", ".json" or
    // "*.json"; "*" or "*.*" lets every file through.
    explicit FileFilter(std::string description = "", std::string extension = "", std::string macType = "")
        : description(std::move(description)), extension(std::move(extension)), macType(std::move(macType)) {}

    std::string description;
    std::string extension;
    std::string macType;

    // The extensions in lower case without "*." ("json"); "*" for a filter that takes every file.
    std::vector<std::string> extensions() const;
    // True when the file name (no folders needed) ends in one of the extensions, ignoring case.
    bool matches(std::string_view fileName) const;
};

}  // namespace display
