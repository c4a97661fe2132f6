// The chart editor's waveform: the current section's instrumental and/or voices drawn behind the
// grid as one blue bar per row of one picture, from the sounds' decoded samples. The picture has
// a row per pixel of the grid up to MAX_WAVEFORM_ROWS and is stretched over taller grids (at deep
// zoom a row covers several pixels); unlike the grid it is not drawn in pieces, whose pictures
// would take the grid's whole height in memory.
#include <algorithm>
#include <cmath>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "runtime/Number.h"
#include "source/editors/ChartingState.h"
#include "source/menus/MenuAudio.h"
#include "source/play/Conductor.h"

namespace game {

namespace {

// A sample's level: its 16 bits read unsigned, values above half the range taken as u - 65535
// (not 65536, so -32768 reads -32767), over 65535.
double level(int16_t sample) {
    const double u = sample < 0 ? double(sample) + 65536 : double(sample);
    return (u > 32767.5 ? u - 65535 : u) / 65535;
}

const media::PcmData* decodedOf(px::PxSound* sound) {
    return sound && sound->_sound ? sound->_sound->decoded() : nullptr;
}

// Appends to the list when the row is new, else adds to that row.
void put(std::vector<double>& list, int32_t row, double value) {
    if (row > int32_t(list.size()))
        list.push_back(value);
    else
        list[size_t(row - 1)] += value;
}

}  // namespace

ChartingState::WaveLevels ChartingState::waveformData(const media::PcmData* pcm, double startMs, double endMs,
                                                      double scale, const WaveLevels* into,
                                                      std::optional<int32_t> rows) {
    const WaveLevels fresh{{{{{0}, {0}}}, {{{0}, {0}}}}};
    if (!pcm || pcm->samples.empty()) return fresh;
    const double perMs = pcm->sampleRate / 1000.0;
    const int32_t channels = pcm->channels;
    int64_t index = rt::toInt(startMs * perMs);
    const double frames = (endMs - startMs) * perMs;
    const int32_t rowCount = rows.value_or(1280);
    const int64_t framesPerRow = rowCount > 0 ? int64_t(rt::truncDouble(frames / rowCount)) : 0;
    WaveLevels levels = into ? *into : fresh;
    // Fewer frames than rows: no row would ever close, so there is nothing to scan.
    if (framesPerRow <= 0) return levels;

    const int64_t byteLength = int64_t(pcm->samples.size()) * 2;
    const int64_t sampleCount = int64_t(pcm->samples.size());
    auto sampleAt = [&](int64_t position) {
        return position >= 0 && position < sampleCount ? pcm->samples[size_t(position)] : int16_t(0);
    };
    int32_t row = 0;
    double lowL = 0, highL = 0, lowR = 0, highR = 0;
    while (index < byteLength - 1) {
        if (index >= 0) {
            const double left = level(sampleAt(index * channels));
            if (left > 0) highL = std::max(highL, left);
            if (left < 0) lowL = std::min(lowL, left);
            if (channels >= 2) {
                const double right = level(sampleAt(index * channels + 1));
                if (right > 0) highR = std::max(highR, right);
                if (right < 0) lowR = std::min(lowR, right);
            }
        }
        if (index % framesPerRow == 0) {
            ++row;
            const double a = std::abs(lowL) * scale, b = highL * scale;
            const double c = std::abs(lowR) * scale, d = highR * scale;
            put(levels[0][0], row, a);
            put(levels[0][1], row, b);
            // A mono sound's levels count for both channels.
            put(levels[1][0], row, channels >= 2 ? c : a);
            put(levels[1][1], row, channels >= 2 ? d : b);
            lowL = highL = lowR = highR = 0;
        }
        ++index;
        if (row > rowCount) break;
    }
    return levels;
}

void ChartingState::updateWaveform() {
    if (!waveformSprite || !gridBG) return;
    // A grid taller than the bitmap's rows gets fewer rows, each stretched over several pixels.
    const int32_t rowCount = int32_t(std::clamp(rt::truncDouble(gridBG->get_height()), 1.0, double(MAX_WAVEFORM_ROWS)));
    if (waveformPrinted) {
        // Its own bitmap: the drawing must not reach another sprite's picture of the same size.
        waveformSprite->makeGraphic(GRID_SIZE * 8, rowCount, 0x00FFFFFF, true);
        if (auto pixels = waveformSprite->get_pixels())
            pixels->fillRect(gfx::Rectangle(0, 0, gridBG->get_width(), rowCount), 0x00FFFFFF);
        waveformSprite->scale->set(1, std::max(gridBG->get_height(), 1.0) / rowCount);
        waveformSprite->updateHitbox();
    }
    waveformPrinted = false;
    const bool useInst = saveFlagOf("chart_waveformInst");
    const bool useVoices = saveFlagOf("chart_waveformVoices");
    if (!useInst && !useVoices) return;

    wavData = WaveLevels{};
    const int32_t steps = rt::roundToInt(getSectionBeats() * 4);
    const double start = sectionStartTime();
    const double end = start + Conductor::stepCrochet * steps;
    if (useInst)
        if (const media::PcmData* pcm = decodedOf(MenuAudio::music()))
            wavData = waveformData(pcm, start, end, 1, &wavData, rowCount);
    if (useVoices)
        if (const media::PcmData* pcm = decodedOf(vocals.get()))
            wavData = waveformData(pcm, start, end, 1, &wavData, rowCount);

    const int32_t width = GRID_SIZE * 8;
    const double centre = rt::toInt(width * 0.5);
    size_t rows = 0;
    for (const auto& side : wavData) rows = std::max({rows, side[0].size(), side[1].size()});
    auto pixels = waveformSprite->get_pixels();
    if (pixels) {
        auto at = [&](const std::vector<double>& list, size_t r) {
            const double v = r < list.size() ? list[r] : 0;
            return std::min(std::max(v * (width / 1.12), -centre), centre) * 0.5;
        };
        for (size_t r = 0; r < rows; ++r) {
            const double low = at(wavData[0][0], r) + at(wavData[1][0], r);
            const double high = at(wavData[0][1], r) + at(wavData[1][1], r);
            pixels->fillRect(gfx::Rectangle(centre - low, double(r), low + high, 1), int32_t(0xFF0000FF));
        }
        waveformSprite->dirty = true;
    }
    waveformPrinted = true;
}

}  // namespace game
