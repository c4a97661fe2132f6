/*
 * Registers a few sample classes with the reflection builder and then reaches them by name, as a
 * script would: reading and writing fields, calling methods, constructing objects and using
 * statics. The registration blocks tie each dotted name to C++ members, defaults and a base class,
 * and the tests compare what goes through those names with the C++ objects themselves. Counters in
 * the setters show whether a write ran the setter or went straight to the field. Static members
 * keep their values from one test to the next, so a test that reads one sets it first.
 */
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
    // Counts setter runs, which tells a property write from a plain one.
    int setterCalls = 0;

    double get_width() const { return width_; }
    // Returns the value stored, not the one passed: -5 is clamped and comes back as 0.
    double set_width(double v) {
        ++setterCalls;
        return width_ = v < 0 ? 0 : v;
    }
    // The storage behind the property, public so that registration and the tests can reach it
    // without the setter.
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
    // Both parameters have defaults, which is what lets construct({}) work with no arguments.
    b.constructor<double, double>({0.0, 0.0});
    b.field("x", &Shape::x).field("y", &Shape::y).field("name", &Shape::name).field("child", &Shape::child);
    // The field pointer serves plain writes; ordinary access by name goes through the getter and
    // setter.
    b.property("width", &Shape::width_, &Shape::get_width, &Shape::set_width);
    b.method("area", &Shape::area, {1.0});
    // A member pointer does not carry C++ default arguments, so the 10 of moveBy has to be
    // repeated here. A list shorter than the parameters fills the last ones: the single value
    // belongs to dy, and dx has none.
    b.method("moveBy", &Shape::moveBy, {10.0});
    b.staticField("created", &Shape::created);
    b.staticMethod("describe", &Shape::describe);
}

// Naming Shape as the base makes its members reachable on a Circle. The dotted name is independent
// of the C++ namespace, which has no "shapes" part.
RT_REGISTER_CLASS(Circle, "sample.shapes.Circle", Shape) {
    b.constructor<double>();
    b.field("radius", &Circle::radius);
}

// Object fields of every kind the builder registers, and an operation taking an object.
class Holder : public rt::Object {
    RT_CLASS(Holder)
public:
    rt::Ref<Shape> shape;
    rt::Ref<Circle> round;
    // Starts with an object because the field is registered as required and must not be null.
    rt::Ref<Shape> kept = rt::make<Shape>();
    rt::Ref<Shape> get_seen() const { return seen; }
    rt::Ref<Shape> set_seen(rt::Ref<Shape> s) {
        ++setterCalls;
        return seen = s;
    }
    rt::Ref<Shape> seen;
    int setterCalls = 0;
    static rt::Ref<Shape> last;
    // Tells an empty reference from a real one, so a test can see that null arrived as null.
    std::string take(rt::Ref<Circle> c) { return c ? "a circle" : "nothing"; }
};
rt::Ref<Shape> Holder::last;

RT_REGISTER_CLASS(Holder, "sample.Holder", rt::Object) {
    // Plain object fields turn an unsuitable value into null; requiredField throws instead and
    // leaves the old object in place.
    b.field("shape", &Holder::shape).field("round", &Holder::round).requiredField("kept", &Holder::kept);
    b.property("seen", &Holder::seen, &Holder::get_seen, &Holder::set_seen);
    b.staticField("last", &Holder::last);
    b.method("take", &Holder::take);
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
    // The width is 2, so the default scale of 1 gives 2 * 2 * 1 = 4.
    EXPECT_EQ(rt::callMethod(v, "area", {}).asFloat(), 4);  // default 1
    Value nullArg[] = {Value()};
    EXPECT_EQ(rt::callMethod(v, "area", nullArg).asFloat(), 4);  // null counts as absent
    // Only dx is given, so dy takes its registered 10 and the point moves from (0, 0) to (3, 10).
    Value args[] = {Value(3)};
    rt::callMethod(v, "moveBy", args);
    EXPECT_EQ(s->x, 3);
    EXPECT_EQ(s->y, 10);
    Value fl[] = {Value(2.9)};
    // A null in the last place also takes the default: x becomes 3 + 1.5 and y becomes 10 + 10.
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
    // The test is one-way: a circle is a shape, but a plain shape is not a circle.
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
    // In lenient mode a path that starts at null yields null instead of an error.
    EXPECT_EQ(rt::getPath(Value(), "x", rt::NullMode::Lenient).isNull(), true);
    Value n[] = {Value(3)};
    EXPECT_EQ(rt::callMethod(cls, "describe", n).asString(), "shape#3");
    // The dotted path may go on past the class into a static, here reading back the 5 written
    // above.
    EXPECT_EQ(rt::resolveClass("sample.Shape.created").asInt(), 5);
}

// A write by name to an object field stores the value when it is of the field's class (a subclass
// included) and null for anything else, without an error; setters and statics alike.
TEST(Reflection, ObjectFieldsStoreTheirClassAndNullForAnythingElse) {
    auto holder = rt::make<sample::Holder>();
    const Value self(holder);
    const Value shape(rt::make<sample::Shape>()), circle(rt::make<sample::Circle>(2)),
        other(rt::make<sample::Holder>());
    const struct {
        const char* field;
        Value written;
        bool stored;
    } cases[] = {
        {"shape", shape, true},       {"shape", circle, true},   {"shape", other, false}, {"shape", Value(5), false},
        {"shape", Value("x"), false}, {"shape", Value(), false}, {"round", circle, true}, {"round", shape, false},
        {"seen", circle, true},       {"seen", other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.written.toString());
        rt::setField(self, c.field, shape);  // something there first, so null is seen to replace it
        EXPECT_NO_THROW(rt::setField(self, c.field, c.written));
        // A refused value must leave null, not the shape written just before.
        EXPECT_EQ(rt::getField(self, c.field), c.stored ? c.written : Value());
    }
    // Two rows use "seen" and each writes it twice, first the starting shape and then the case's
    // value: 2 * 2 = 4.
    EXPECT_EQ(holder->setterCalls, 4);  // the property write ran the setter each time

    const Value cls = rt::resolveClass("sample.Holder");
    rt::setField(cls, "last", circle);
    EXPECT_EQ(sample::Holder::last.get(), circle.object());
    // A Holder is not a Shape, so this stores null, which also drops the static's hold on the
    // circle before the test ends.
    rt::setField(cls, "last", other);
    EXPECT_EQ(sample::Holder::last, nullptr);
}

// A field the object cannot work without refuses null, and so an object of another class, with
// the error a read through it would give; it keeps its value.
TEST(Reflection, RequiredObjectFieldsRefuseNullAndKeepTheirValue) {
    auto holder = rt::make<sample::Holder>();
    const Value self(holder);
    const Value before(holder->kept);
    // Null, a number and an object of an unrelated class all have to fail with the same error.
    for (const Value& written : {Value(), Value(3), Value(rt::make<sample::Holder>())}) {
        SCOPED_TRACE(written.toString());
        try {
            rt::setField(self, "kept", written);
            ADD_FAILURE() << "the write was taken";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.value().toString(), rt::kNullObjectReference);
        }
        // The check runs after the throw, so a setter that cleared the field before refusing would
        // be caught.
        EXPECT_EQ(rt::getField(self, "kept"), before);
    }
    const Value circle(rt::make<sample::Circle>(1));
    // After three refusals the field still takes a valid object, a subclass included.
    rt::setField(self, "kept", circle);
    EXPECT_EQ(rt::getField(self, "kept"), circle);
}

// An argument of the wrong class is an error that names the class as scripts know it.
TEST(Reflection, ArgumentsOfAnotherClassNameTheClassByItsDottedName) {
    const Value self(rt::make<sample::Holder>());
    // Shape is the base of Circle, so this is the near miss. Unlike a field write, a call does not
    // turn the wrong object into null but throws.
    Value args[] = {Value(rt::make<sample::Shape>())};
    try {
        rt::callMethod(self, "take", args);
        ADD_FAILURE() << "a plain shape was taken for a circle";
    } catch (const rt::Exception& e) {
        // Both names are the registered ones, so renaming a class in its registration changes this
        // text.
        EXPECT_EQ(e.value().toString(), "Invalid argument: expected sample.shapes.Circle, got sample.Shape");
    }
    // Null is accepted for an object parameter and reaches the method as an empty reference.
    Value none[] = {Value()};
    EXPECT_EQ(rt::callMethod(self, "take", none).asString(), "nothing");
}
