// The overlay's frame count and text.
#include "source/startup/FPS.h"

#include <cmath>
#include <cstdio>

#include "platform/os/Os.h"
#include "platform/text/Font.h"
#include "platform/text/TextFormat.h"
#include "px/math/PxMath.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/startup/ManifestResources.h"

namespace game {

namespace {

// The overlay font registered at start (ManifestResources); the default font before that.
std::optional<std::string> overlayFont() {
    // Font entries may be null and are skipped.
    for (auto& font : text::Font::enumerateFonts())
        if (font && font->fontName == ManifestResources::kOverlayFontFamily) return font->fontName;
    return std::nullopt;
}

}  // namespace

FPS::FPS(double x, double y, uint32_t color) {
    // formatBytes() walks these rows upwards, so the divisors must ascend and the first must be 1.
    // Each unit text needs the "$bytes" marker, which is replaced by the number.
    byte_formats = {{"$bytesbytes", 1.0},
                    {"$byteskb", 1024.0},
                    {"$bytesmb", 1048576.0},
                    {"$bytesgb", 1073741824.0},
                    {"$bytestb", 1099511627776.0}};
    set_x(x);
    set_y(y);
    set_autoSize(text::TextFieldAutoSize::LEFT);
    set_wordWrap(false);
    multiline = false;
    set_defaultTextFormat(rt::make<text::TextFormat>(overlayFont(), 16.0, color));
    memoryBytes = [] { return os::workingSetBytes(); };
}

void FPS::enterFrame(int32_t deltaMs) {
    // The clock is the sum of the frame deltas, not the system time, so the window below depends
    // only on what the caller passes in.
    currentTime += deltaMs;
    // Pushed before old entries are dropped: the new time is never older than the limit, so the
    // list cannot run empty and front() stays valid.
    times.push_back(currentTime);
    while (times.front() < currentTime - 1000) times.pop_front();

    const int32_t count = static_cast<int32_t>(times.size());
    // The mean of this count and the previous one, halves rounded up: 60 after 57 gives 58.5 and
    // shows 59.
    currentFPS = rt::toInt(std::floor((count + cacheCount) * 0.5 + 0.5));
    if (currentFPS > ClientPrefs::framerate) currentFPS = ClientPrefs::framerate;

    // The memory figure is also asked for only here, so frames with an unchanged count cost no
    // system call or text layout.
    if (count != cacheCount) {
        const auto bytes = memoryBytes ? memoryBytes() : std::nullopt;
        // Without a figure from the system the line says so rather than showing a wrong one.
        set_text("fps:  " + std::to_string(currentFPS) +
                 "\nmemory:  " + (bytes ? formatBytes(static_cast<double>(*bytes)) : std::string("?")));
    }
    // Stored last, since both the mean and the comparison above need the previous frame's count.
    cacheCount = count;
}

// Picks the largest unit whose divisor the amount exceeds. The comparison is strict: 1024 stays
// "1024bytes", while 1536 becomes "1.5kb". Amounts beyond the last row stay in its unit.
std::string FPS::formatBytes(double bytes, bool onlyValue, int32_t precision) const {
    size_t row = 0;
    while (row + 1 < byte_formats.size() && bytes > byte_formats[row + 1].second) ++row;
    const double value = px::PxMath::roundDecimal(bytes / byte_formats[row].second, precision);
    char buf[64];
    // This format drops trailing zeros, so a value of 2 prints as "2", not "2.00".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    if (onlyValue) return buf;
    std::string out = byte_formats[row].first;
    out.replace(out.find("$bytes"), 6, buf);
    return out;
}

RT_REGISTER_CLASS(FPS, "openfl.display.FPS", text::TextField) {
    // Missing or null arguments take the C++ constructor's defaults: position 10, 10 and black.
    b.rawConstructor([](rt::Args a) {
        auto arg = [&](size_t i, double fallback) {
            return i < a.size() && !a[i].isNull() ? a[i].asFloat() : fallback;
        };
        const uint32_t color = a.size() > 2 && !a[2].isNull() ? uint32_t(a[2].asInt()) : 0x000000;
        return rt::Ref<rt::Object>(rt::make<FPS>(arg(0, 10), arg(1, 10), color));
    });
    b.field("currentFPS", &FPS::currentFPS);
    b.field("cacheCount", &FPS::cacheCount);
    b.field("currentTime", &FPS::currentTime);
    // Copies: the overlay's own lists change only through its frames.
    b.rawField("times", [](FPS& f) {
        auto list = rt::make<rt::Array>();
        for (double t : f.times) list->push(rt::Value(t));
        return rt::Value(list);
    });
    b.rawField("byte_formats", [](FPS& f) {
        auto rows = rt::make<rt::Array>();
        for (auto& [unit, divisor] : f.byte_formats) {
            auto row = rt::make<rt::Array>();
            row->push(rt::Value(unit));
            row->push(rt::Value(divisor));
            rows->push(rt::Value(row));
        }
        return rt::Value(rows);
    });
    b.method("__enterFrame", &FPS::enterFrame);
    // The two defaults repeat those of the C++ declaration and must be changed together with them.
    b.method("formatBytes", &FPS::formatBytes, {rt::Value(false), rt::Value(2)});
}

}  // namespace game
