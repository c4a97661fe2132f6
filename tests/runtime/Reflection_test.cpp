#include <gtest/gtest.h>

#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace sample {

class Shape : public rt::Object {
    RT_CLASS(Shape)
public:
    Shape() = default;
    Shape(double x, double y) : x(x), y(y) {}
    double x = 0;
    double y = 0;
    std::string name = "shape";
    int setterCalls = 0;

    double get_width() const { return width_; }
    double set_width(double v) {
        ++setterCalls;
        return width_ = v < 0 ? 0 : v;
    }
    double width_ = 1;

    double area(double scale) const { return width_ * width_ * scale; }
    void moveBy(double dx, double dy = 10) {
        x += dx;
        y += dy;
    }
    rt::Ref<Shape> child;
    static int created;
    static std::string describe(int n) { return "shape#" + std::to_string(n); }
};
int Shape::created = 0;

class Circle : public Shape {
    RT_CLASS(Circle)
public:
    Circle() = default;
    explicit Circle(double r) : radius(r) {}
    double radius = 0;
};

RT_REGISTER_CLASS(Shape, "sample.Shape", rt::Object) {
    b.constructor<double, double>({0.0, 0.0});
    b.field("x", &Shape::x).field("y", &Shape::y).field("name", &Shape::name).field("child", &Shape::child);
    b.property("width", &Shape::width_, &Shape::get_width, &Shape::set_width);
    b.method("area", &Shape::area, {1.0});
    b.method("moveBy", &Shape::moveBy, {10.0});
    b.staticField("created", &Shape::created);
    b.staticMethod("describe", &Shape::describe);
}

RT_REGISTER_CLASS(Circle, "sample.shapes.Circle", Shape) {
    b.constructor<double>();
    b.field("radius", &Circle::radius);
}

}  // namespace sample

using rt::Value;

TEST(Reflection, FieldsPropertiesAndPlainWrites) {
    auto s = rt::make<sample::Shape>(1, 2);
    Value v(s);
    EXPECT_EQ(rt::getField(v, "x").asFloat(), 1);
    rt::setField(v, "width", Value(-5));  // property write runs the setter (clamps to 0)
    EXPECT_EQ(s->get_width(), 0);
    EXPECT_EQ(s->setterCalls, 1);
    rt::setField(v, "width", Value(-5), rt::NullMode::Strict, /*plain=*/true);  // plain write stores
    EXPECT_EQ(s->width_, -5);
    EXPECT_EQ(s->setterCalls, 1);
    rt::setField(v, "name", Value("box"));
    EXPECT_EQ(s->name, "box");
}

TEST(Reflection, MethodsByNameWithDefaultsAndNullArguments) {
    auto s = rt::make<sample::Shape>(0, 0);
    s->width_ = 2;
    Value v(s);
    EXPECT_EQ(rt::callMethod(v, "area", {}).asFloat(), 4);       // default 1
    Value nullArg[] = {Value()};
    EXPECT_EQ(rt::callMethod(v, "area", nullArg).asFloat(), 4);  // null counts as absent
    Value args[] = {Value(3)};
    rt::callMethod(v, "moveBy", args);
    EXPECT_EQ(s->x, 3);
    EXPECT_EQ(s->y, 10);
    Value fl[] = {Value(2.9)};
    Value dflt[] = {Value(1.5), Value()};
    rt::callMethod(v, "moveBy", dflt);
    EXPECT_EQ(s->x, 4.5);
    EXPECT_EQ(s->y, 20);
    (void)fl;
}

TEST(Reflection, ConstructByNameAndSubclassTest) {
    auto* cls = rt::ClassInfo::find("sample.shapes.Circle");
    ASSERT_NE(cls, nullptr);
    Value r[] = {Value(4)};
    auto obj = cls->construct(r);
    auto* circle = dynamic_cast<sample::Circle*>(obj.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->radius, 4);
    EXPECT_TRUE(rt::ClassInfo::isInstance(obj.get(), sample::Shape::staticClassInfo()));
    EXPECT_FALSE(rt::ClassInfo::isInstance(rt::make<sample::Shape>().get(), sample::Circle::staticClassInfo()));
    // Inherited members are reachable on the subclass.
    rt::setField(Value(obj), "x", Value(7));
    EXPECT_EQ(circle->x, 7);
    auto shape = rt::ClassInfo::find("sample.Shape")->construct({});
    EXPECT_EQ(static_cast<sample::Shape*>(shape.get())->x, 0);
}

TEST(Reflection, StaticsThroughClassValue) {
    Value cls = rt::resolveClass("sample.Shape");
    ASSERT_TRUE(cls.isClass());
    rt::setField(cls, "created", Value(5));
    EXPECT_EQ(sample::Shape::created, 5);
    EXPECT_EQ(rt::getPath(Value(), "x", rt::NullMode::Lenient).isNull(), true);
    Value n[] = {Value(3)};
    EXPECT_EQ(rt::callMethod(cls, "describe", n).asString(), "shape#3");
    EXPECT_EQ(rt::resolveClass("sample.Shape.created").asInt(), 5);
}
