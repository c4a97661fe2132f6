// StageData: which stage a chart plays on, reading stage files (stages/<stage>.json, mod folders
// first), and the asset folder the next screen switch makes the current level (statics only).
#pragma once

#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace game {

class StageData : public rt::Object {
    RT_CLASS(StageData)
public:
    // Asset folder for the next screen switch through the loading step; unset until a chart load.
    static std::optional<std::string> forceNextDirectory;
    // A stage file larger than this is refused as a broken one is.
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;

    // The stage file's record; null when there is none or the name is refused (traced). A file
    // that is not a JSON object raises rt::Exception naming the file.
    static rt::Value getStageFile(const std::string& stage);
    // Chooses the chart's stage and sets forceNextDirectory ("" when the stage has no file; the
    // file's "directory", unset when it has none). A broken stage file is traced and counts as none.
    static void loadDirectory(const rt::Value& song);
    // The stage of a song without one in its chart ("stage" for songs outside the table).
    static std::string stageForSong(const std::string& key);
    // The values the play state uses when a stage has no file.
    static rt::Value defaultStageFile();
};

}  // namespace game
