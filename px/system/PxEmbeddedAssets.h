// The images and text compiled into the program that engine classes construct by name: a bitmap
// class yields its decoded picture whatever size it is asked for, a byte class its text. Small
// sibling classes share this file: PxEmbeddedBitmap (the base), GraphicLogo, GraphicVirtualInput
// and VirtualInputData. The preloader's two images derive from PxEmbeddedBitmap in its own file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/ClassInfo.h"

namespace px {

// The bytes of a resource compiled into the program. Names of the form "__ASSET__:bitmap_<name>",
// "__ASSET__:file_<name>" and "__ASSET__:sound_<name>" are the class resources, kept as
// "classes/<name>.png", ".txt" or ".ogg".
std::optional<std::span<const uint8_t>> embeddedResource(const std::string& resourceName);

// A bitmap whose content is the PNG of an embedded resource; a missing or broken resource leaves
// it 0 x 0.
class PxEmbeddedBitmap : public gfx::BitmapData {
    RT_CLASS(PxEmbeddedBitmap)
protected:
    PxEmbeddedBitmap(const std::string& resourceName, bool transparent, uint32_t fillColor);

private:
    PxEmbeddedBitmap(const rt::Ref<gfx::BitmapData>& image, bool transparent, uint32_t fillColor);
    static rt::Ref<gfx::BitmapData> decode(const std::string& resourceName, bool transparent);
};

// The engine logo, 100 x 100.
class GraphicLogo : public PxEmbeddedBitmap {
    RT_CLASS(GraphicLogo)
public:
    static const std::string resourceName;
    // The size is ignored.
    GraphicLogo(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

// The on-screen virtual input's picture (399 x 183): nine button faces, a stick base and thumb.
class GraphicVirtualInput : public PxEmbeddedBitmap {
    RT_CLASS(GraphicVirtualInput)
public:
    static const std::string resourceName;
    GraphicVirtualInput(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

// The virtual input's frame list in the sprite-sheet packer format.
class VirtualInputData : public rt::Object {
    RT_CLASS(VirtualInputData)
public:
    static const std::string resourceName;
    VirtualInputData();
    std::vector<uint8_t> data;
    std::string toString() const { return std::string(data.begin(), data.end()); }
};

}  // namespace px
