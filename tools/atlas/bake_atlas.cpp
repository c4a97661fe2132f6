// Bakes a texture-atlas export folder (Animation.json, spritemap.json, spritemap.png) into frames
// the way the game does at load, and prints one line per frame: its name, its bitmap size and its
// source size. With --out, every frame is also written there as <name>.png for a look.
//
// Usage: bake_atlas [--no-antialiasing] [--out <folder>] <export folder> [label ...]
//   labels: the labels to bake, in order (all labels of the main timeline when none are given)
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/graphics/PxGraphic.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "source/animateatlas/AtlasFrameMaker.h"

int main(int argc, char** argv) {
    bool noAntialiasing = false;
    std::string out, folder;
    std::vector<std::string> labels;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-antialiasing") {
            noAntialiasing = true;
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (folder.empty()) {
            folder = arg;
        } else {
            labels.push_back(arg);
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: bake_atlas [--no-antialiasing] [--out <folder>] <export folder> [label ...]\n");
        return 2;
    }
    try {
        if (rt::Files::exists(folder + "/spritemap1.json"))
            throw std::runtime_error(game::AtlasFrameMaker::SEVERAL_SHEETS);
        auto sheet = px::PxGraphic::fromBitmapData(gfx::BitmapData::fromFile(folder + "/spritemap.png"));
        auto frames = game::AtlasFrameMaker::bake(
            rt::Files::readText(folder + "/Animation.json"), rt::Files::readText(folder + "/spritemap.json"), sheet,
            labels.empty() ? std::nullopt : std::optional<std::vector<std::string>>(labels), noAntialiasing);
        if (!out.empty()) rt::Files::createDirectory(out);
        for (auto& frame : frames->frames) {
            std::string name = frame->name.value_or("");
            std::printf("%-24s %4s x %-4s source %s x %s\n", name.c_str(),
                        rt::formatNumber(frame->frame->width).c_str(), rt::formatNumber(frame->frame->height).c_str(),
                        rt::formatNumber(frame->sourceSize->x).c_str(), rt::formatNumber(frame->sourceSize->y).c_str());
            if (!out.empty() && frame->parent.get())
                rt::Files::writeBytes(out + "/" + name + ".png", frame->parent.get()->bitmap->encodePNG());
        }
        std::printf("%d frames\n", frames->get_numFrames());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake_atlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
