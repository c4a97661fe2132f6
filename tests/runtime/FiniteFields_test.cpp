// Number fields written by name hold finite numbers: NaN and the infinities are refused with
// rt::NotFinite naming the field, whichever way the field was registered, and the field keeps its
// value; huge finite numbers and fields that hold no number take what is written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace finite_fields {

class Gauge : public rt::Object {
    RT_CLASS(Gauge)
public:
    double level = 1;
    int32_t count = 2;
    float ratio = 0.5f;
    std::optional<double> limit;
    double width_ = 3;
    double get_width() const { return width_; }
    double set_width(double v) { return width_ = v; }
    double zoom_ = 4;
    double get_zoom() const { return zoom_; }
    double set_zoom(double v) { return zoom_ = v; }
    double raw = 5;
    double added = 6;
    rt::Value anything = rt::Value(7);
    static double shared;
    static double sharedRaw;
};
double Gauge::shared = 8;
double Gauge::sharedRaw = 9;

RT_REGISTER_CLASS(Gauge, "sample.finite.Gauge", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Gauge()); });
    b.field("level", &Gauge::level).field("count", &Gauge::count).field("ratio", &Gauge::ratio);
    b.field("limit", &Gauge::limit).field("anything", &Gauge::anything);
    b.property("width", &Gauge::get_width, &Gauge::set_width);
    b.property("zoom", &Gauge::zoom_, &Gauge::get_zoom, &Gauge::set_zoom);
    b.rawField(
        "raw", [](Gauge& g) { return rt::Value(g.raw); }, [](Gauge& g, const rt::Value& v) { g.raw = v.asFloat(); });
    b.info().addField({"added",
                       [](rt::Object& o) { return rt::Value(static_cast<Gauge&>(o).added); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<Gauge&>(o).added = v.asFloat(); },
                       {}});
    b.staticField("shared", &Gauge::shared);
    b.staticProperty(
        "sharedRaw", [] { return rt::Value(Gauge::sharedRaw); },
        [](const rt::Value& v) { Gauge::sharedRaw = v.asFloat(); });
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FiniteFields, NaNAndTheInfinitiesAreRefusedByEveryKindOfNumberField) {
    const struct {
        const char* field;
        bool isStatic;
    } fields[] = {{"level", false},    {"count", false}, {"ratio", false},   {"limit", false},
                  {"width", false},    {"zoom", false},  {"raw", false},     {"added", false},
                  {"anything", false}, {"shared", true}, {"sharedRaw", true}};
    for (const auto& f : fields) {
        for (double bad : {kNaN, kInf, -kInf}) {
            for (bool plain : {false, true}) {
                SCOPED_TRACE(std::string(f.field) + " = " + rt::formatNumber(bad) + (plain ? ", plain" : ""));
                auto g = rt::make<Gauge>();
                const rt::Value target = f.isStatic ? rt::Value::ofClass(&Gauge::staticClassInfo()) : rt::Value(g);
                const std::string before = rt::getField(target, f.field).toString();
                try {
                    rt::setField(target, f.field, rt::Value(bad), rt::NullMode::Strict, plain);
                    ADD_FAILURE() << "stored";
                } catch (const rt::NotFinite& e) {
                    EXPECT_EQ(e.field(), f.field);
                    EXPECT_EQ(e.value().toString(), std::string(f.field) + " " + e.reason());
                    EXPECT_EQ(e.reason(), "cannot be " + rt::formatNumber(bad));
                }
                EXPECT_EQ(rt::getField(target, f.field).toString(), before);
            }
        }
    }
}

TEST(FiniteFields, HugeNumbersAndFieldsWithoutANumberTakeWhatIsWritten) {
    auto g = rt::make<Gauge>();
    const rt::Value self(g);
    rt::setPath(self, "level", rt::Value(1e308));
    EXPECT_EQ(g->level, 1e308);
    rt::setPath(self, "zoom", rt::Value(-1e308));
    EXPECT_EQ(g->zoom_, -1e308);
    rt::setPath(self, "raw", rt::Value(std::numeric_limits<double>::max()));
    EXPECT_EQ(g->raw, std::numeric_limits<double>::max());
    // A huge number into an integer wraps as every conversion does, never undefined.
    rt::setPath(self, "count", rt::Value(1e308));
    EXPECT_EQ(g->count, rt::toInt(1e308));
    // A dynamic field that holds no number, or a nullable number that is null, is no number field now.
    g->anything = rt::Value("text");
    rt::setPath(self, "anything", rt::Value(kNaN));
    EXPECT_TRUE(std::isnan(g->anything.asFloat()));
    rt::setPath(self, "limit", rt::Value(2.0));
    EXPECT_EQ(g->limit, 2.0);
    EXPECT_THROW(rt::setPath(self, "limit", rt::Value(kInf)), rt::NotFinite);
    EXPECT_EQ(g->limit, 2.0);
    // Whole numbers and numbers held as text are no floating-point values: nothing to refuse.
    rt::setPath(self, "level", rt::Value(3));
    EXPECT_EQ(g->level, 3);
}

}  // namespace finite_fields
