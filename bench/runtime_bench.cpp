// Runtime hot paths: path reads through registered classes (compiled and from text), a method
// call by name, Value copies, and JSON loading against nlohmann's own parse of the same text.
// Figures to read: "ns_per_step" of the path reads (goal < 100 ns) and the JSON load time of
// RuntimeJson over NlohmannParse (goal within 2x). A script map of n tween tags erased one by one,
// in the order they were made (as tweens that all started together complete), and in random order:
// "ns_per_erase" stays flat from 1,000 to 100,000 keys when erasing is linear in what is erased.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Path.h"

namespace benchrt {

class Leaf : public rt::Object {
    RT_CLASS(Leaf)
public:
    double x = 1.5;
    double scaled(double k) const { return x * k; }
};

class Middle : public rt::Object {
    RT_CLASS(Middle)
public:
    rt::Ref<Leaf> leaf = rt::make<Leaf>();
};

class Top : public rt::Object {
    RT_CLASS(Top)
public:
    rt::Ref<Middle> middle = rt::make<Middle>();
};

RT_REGISTER_CLASS(Leaf, "bench.Leaf", rt::Object) {
    b.field("x", &Leaf::x);
    b.method("scaled", &Leaf::scaled, {1.0});
}
RT_REGISTER_CLASS(Middle, "bench.Middle", rt::Object) {
    b.field("leaf", &Middle::leaf);
}
RT_REGISTER_CLASS(Top, "bench.Top", rt::Object) {
    b.field("middle", &Top::middle);
}

}  // namespace benchrt

namespace {

// root.holder -> Top -> Middle -> Leaf: "top.middle.leaf" is three steps through registered fields,
// starting from an instance; ".x" makes the read end at a number.
rt::Value makeRoot() {
    return rt::Value(rt::make<benchrt::Top>());
}

void perStep(benchmark::State& state, int steps) {
    state.counters["ns_per_step"] = benchmark::Counter(double(steps) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PathRead_Compiled(benchmark::State& state) {
    rt::Value root = makeRoot();
    rt::PropertyPath path("middle.leaf.x");
    for (auto _ : state) benchmark::DoNotOptimize(path.get(root));
    perStep(state, 3);
}
BENCHMARK(PathRead_Compiled);

void PathRead_Text(benchmark::State& state) {
    rt::Value root = makeRoot();
    for (auto _ : state) benchmark::DoNotOptimize(rt::getPath(root, "middle.leaf.x"));
    perStep(state, 3);
}
BENCHMARK(PathRead_Text);

void MethodCallByName(benchmark::State& state) {
    rt::Value leaf(rt::make<benchrt::Leaf>());
    rt::Value args[] = {rt::Value(2.0)};
    for (auto _ : state) benchmark::DoNotOptimize(rt::callMethod(leaf, "scaled", args));
}
BENCHMARK(MethodCallByName);

void ValueCopy_Float(benchmark::State& state) {
    rt::Value v(2.5);
    for (auto _ : state) {
        rt::Value c = v;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(ValueCopy_Float);

void ValueCopy_String(benchmark::State& state) {
    rt::Value v("a shared string value");
    for (auto _ : state) {
        rt::Value c = v;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(ValueCopy_String);

// A chart: a song record with sections, each with a list of [time, lane, length] notes.
const std::string& chartText() {
    static const std::string text = [] {
        std::string s =
            "{\"song\":{\"song\":\"Bench\",\"bpm\":150,\"speed\":2.4,\"needsVoices\":true,"
            "\"player1\":\"bf\",\"player2\":\"dad\",\"gfVersion\":null,\"notes\":[";
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        double time = 0;
        for (int section = 0; s.size() < 5'000'000; ++section) {
            if (section) s += ',';
            s += "{\"lengthInSteps\":16,\"mustHitSection\":";
            s += section % 2 ? "true" : "false";
            s += ",\"bpm\":150,\"changeBPM\":false,\"altAnim\":false,\"sectionNotes\":[";
            for (int n = 0; n < 16; ++n) {
                if (n) s += ',';
                time += 100.0 + double(next() % 1000) / 7.0;
                int lane = int(next() % 8);
                double length = next() % 4 == 0 ? double(next() % 2000) / 3.0 : 0.0;
                s += '[';
                s += rt::formatNumber(time);
                s += ',';
                s += std::to_string(lane);
                s += ',';
                s += rt::formatNumber(length);
                s += ']';
            }
            s += "]}";
        }
        s += "]}}";
        return s;
    }();
    return text;
}

void JsonLoad_RuntimeJson(benchmark::State& state) {
    const std::string& text = chartText();
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(JsonLoad_RuntimeJson)->Unit(benchmark::kMillisecond);

void JsonLoad_NlohmannParse(benchmark::State& state) {
    const std::string& text = chartText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(JsonLoad_NlohmannParse)->Unit(benchmark::kMillisecond);

// n tags set, then all erased; only the erasing is timed.
void MapEraseAll(benchmark::State& state, bool shuffled) {
    const int n = int(state.range(0));
    std::vector<rt::Value> keys;
    for (int i = 0; i < n; ++i) keys.emplace_back("tween" + std::to_string(i));
    if (shuffled) std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    for (auto _ : state) {
        state.PauseTiming();
        auto map = rt::make<rt::Map>();
        for (int i = 0; i < n; ++i) map->set(rt::Value("tween" + std::to_string(i)), rt::Value(i));
        state.ResumeTiming();
        for (const rt::Value& k : keys) map->remove(k);
        benchmark::DoNotOptimize(map->size());
    }
    state.counters["ns_per_erase"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void MapErase_InOrder(benchmark::State& state) {
    MapEraseAll(state, false);
}
void MapErase_Shuffled(benchmark::State& state) {
    MapEraseAll(state, true);
}
BENCHMARK(MapErase_InOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MapErase_Shuffled)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
