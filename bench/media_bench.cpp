// Media and text costs: decoding a 3-minute Ogg through media::VorbisDecoder against the bare
// libvorbisfile loop (the ratio is the decoder's overhead), and drawing a 1,000-character text
// field into a bitmap (layout and glyph rendering, glyphs cached after the first frame).
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/BitmapData.h"
#include "platform/media/VorbisDecoder.h"
#include "platform/media/VorbisEncoder.h"
#include "platform/text/TextField.h"

namespace {

// Three minutes of a stereo chord at 44.1 kHz, encoded once.
std::shared_ptr<const media::Bytes> threeMinutes() {
    static std::shared_ptr<const media::Bytes> bytes = [] {
        media::PcmData pcm;
        pcm.channels = 2;
        pcm.sampleRate = 44100;
        const size_t frames = 180 * 44100;
        pcm.samples.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            double t = double(i) / 44100;
            double v = 0.3 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 330 * t);
            pcm.samples[2 * i] = pcm.samples[2 * i + 1] = int16_t(v * 32767);
        }
        return std::make_shared<const media::Bytes>(media::encodeVorbis(pcm, 0.4f));
    }();
    return bytes;
}

void BM_DecodeVorbisDecoder(benchmark::State& state) {
    auto bytes = threeMinutes();
    int64_t held = 0;
    for (auto _ : state) {
        rt::ModMemory::Hold charge;
        auto pcm = media::VorbisDecoder::decodeAll(bytes, charge);
        benchmark::DoNotOptimize(pcm.samples.data());
        held = charge.bytes();
    }
    state.counters["seconds_of_audio"] = 180;
    // What the decoded song holds in the account of mods' memory (3 minutes of 44.1 kHz stereo).
    state.counters["held_MiB"] = double(held) / (1 << 20);
}

// The bare library: ov_open_callbacks over memory and ov_read into one growing buffer.
struct Mem {
    const media::Bytes* b;
    size_t pos;
};
size_t memRead(void* p, size_t s, size_t n, void* d) {
    auto* m = static_cast<Mem*>(d);
    size_t k = std::min(n, (m->b->size() - m->pos) / s);
    std::memcpy(p, m->b->data() + m->pos, k * s);
    m->pos += k * s;
    return k;
}
int memSeek(void* d, ogg_int64_t off, int whence) {
    auto* m = static_cast<Mem*>(d);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->b->size());
    m->pos = size_t(base + off);
    return 0;
}
long memTell(void* d) {
    return long(static_cast<Mem*>(d)->pos);
}

void BM_DecodeBareLibvorbisfile(benchmark::State& state) {
    auto bytes = threeMinutes();
    for (auto _ : state) {
        Mem m{bytes.get(), 0};
        OggVorbis_File vf;
        ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{memRead, memSeek, nullptr, memTell});
        std::vector<int16_t> out(size_t(ov_pcm_total(&vf, -1)) * 2);
        size_t at = 0;
        int section;
        for (;;) {
            long got =
                ov_read(&vf, reinterpret_cast<char*>(out.data() + at), int((out.size() - at) * 2), 0, 2, 1, &section);
            if (got <= 0) break;
            at += size_t(got) / 2;
        }
        ov_clear(&vf);
        benchmark::DoNotOptimize(out.data());
    }
}

std::string thousandCharacters() {
    std::string s;
    const char* words[] = {"rhythm", "note", "combo", "miss", "sick", "good", "bad", "score", "health", "beat"};
    for (int i = 0; s.size() < 1000; ++i) {
        s += words[i % 10];
        s += (i % 13 == 12) ? "\n" : " ";
    }
    s.resize(1000);
    return s;
}

void BM_TextField1000Chars(benchmark::State& state) {
    auto tf = rt::make<text::TextField>();
    tf->set_defaultTextFormat(rt::make<text::TextFormat>("VCR OSD Mono", 16.0, 0xFFFFFFu));
    tf->set_wordWrap(true);
    tf->set_width(600);
    tf->set_autoSize(text::TextFieldAutoSize::LEFT);
    std::string s = thousandCharacters();
    tf->set_text(s);
    gfx::BitmapData bmp(600, int(std::ceil(tf->get_height())), true, 0);
    for (auto _ : state) {
        tf->set_text(s);  // a new text: layout again and redraw every glyph
        bmp.fillRect(bmp.get_rect(), 0);
        bmp.draw(*tf);
        benchmark::DoNotOptimize(bmp.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(BM_DecodeVorbisDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBareLibvorbisfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextField1000Chars)->Unit(benchmark::kMicrosecond);
