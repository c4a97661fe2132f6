/*
 * Turns a shader name into a pair of GLSL texts, and such a pair into a shader object. The search
 * walks the folder list in order and stops at the first folder with a readable or an oversized
 * file, so a folder earlier in the list hides the same name in later ones. A null entry in the
 * pair reaches the shader's constructor as an absent text.
 */
#include "source/data/ShaderSources.h"

#include <filesystem>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"

namespace game {

namespace {

// The file's text, null when there is none; a file past the cap is refused before it is read.
rt::Value readIfThere(const std::string& path, std::string& refusal) {
    if (!rt::Files::isFile(path)) return rt::Value();
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    // When the size cannot be read this check is skipped, but the same cap still goes to readText.
    if (!error && size > ShaderSources::kMaxFileBytes) {
        refusal = "Shader file " + path + " is too large (" + std::to_string(size) + " bytes, more than " +
                  std::to_string(ShaderSources::kMaxFileBytes) + ")";
        return rt::Value();
    }
    try {
        return rt::Value(rt::Files::readText(path, ShaderSources::kMaxFileBytes));
    } catch (const rt::Exception& e) {
        // A failed read counts as a missing file, so the search goes on without it.
        RT_TRACE(e.value());
        return rt::Value();
    }
}

std::optional<std::string> text(const rt::Array* pair, int32_t i) {
    rt::Value v = pair ? pair->get(i) : rt::Value();
    return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
}

}  // namespace

std::vector<std::string> ShaderSources::folders() {
    std::vector<std::string> folders{Paths::mods("shaders/")};
    if (!Paths::currentModDirectory.empty() && AssetName::isFolder(Paths::currentModDirectory))
        folders.insert(folders.begin(), Paths::mods(Paths::currentModDirectory + "/shaders/"));
    // Each insert goes to the front: with globals A and B and current mod C, the order is B, A, C,
    // then the mods folder.
    if (rt::Ref<rt::Array> globals = Paths::getGlobalMods()) {
        for (const rt::Value& mod : globals->items)
            if (mod.isString() && AssetName::isFolder(mod.asString()))
                folders.insert(folders.begin(), Paths::mods(mod.asString() + "/shaders/"));
    }
    return folders;
}

rt::Value ShaderSources::find(const std::string& name, std::string* refusal) {
    // The name becomes part of a path.
    if (!AssetName::isRelative(name)) {
        AssetName::traceRefused("shader name", name);
        return rt::Value();
    }
    for (const std::string& folder : folders()) {
        if (!rt::Files::isDirectory(folder)) continue;
        std::string tooLarge;
        rt::Value fragment = readIfThere(folder + name + ".frag", tooLarge);
        // An oversized fragment already decides the outcome, so the vertex file is then left
        // unread.
        rt::Value vertex = tooLarge.empty() ? readIfThere(folder + name + ".vert", tooLarge) : rt::Value();
        if (!tooLarge.empty()) {
            // The folder holds the shader, which cannot be used: no later folder stands in for it.
            if (refusal) *refusal = tooLarge;
            return rt::Value();
        }
        // One file is enough; the other is not looked for in later folders, so a pair never mixes
        // two folders.
        if (!fragment.isNull() || !vertex.isNull()) return rt::Value(rt::newArray({fragment, vertex}));
    }
    return rt::Value();
}

rt::Ref<px::PxRuntimeShader> ShaderSources::shaderFrom(const rt::Value& sources, const std::string& name) {
    const rt::Array* pair = sources.as<rt::Array>();
    return rt::make<px::PxRuntimeShader>(text(pair, 0), text(pair, 1), 120, name);
}

}  // namespace game
