// The helpers behind the animation definitions, called by name as a script calls them: each
// appends to the list it is given, and a frame list given to byPrefixHelper is sorted in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PxAnimation_support.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace {

using pxtest::intsOf;

struct HelpersByName : ::testing::Test {
    rt::Ref<pxtest::FakeSprite> sprite = rt::make<pxtest::FakeSprite>();

    void SetUp() override {
        px::BitmapFrontEnd::instance().reset();
        sprite->frames =
            pxtest::packerFrames("byname", pxtest::packerLines({"walk0000", "walk0001", "walk0002", "walk0003.png",
                                                                "walk0003", "walk03", "walk0001.png", "idle"}));
    }
    void TearDown() override {
        sprite->animation->destroy();
        px::BitmapFrontEnd::instance().reset();
    }
    rt::Value call(const char* name, std::vector<rt::Value> args) {
        return rt::callMethod(rt::Value(sprite->animation), name, args);
    }
    static rt::Ref<rt::Array> ints(std::vector<int> values) {
        auto list = rt::make<rt::Array>();
        for (int v : values) list->push(rt::Value(v));
        return list;
    }
    static rt::Ref<rt::Array> texts(std::vector<std::string> values) {
        auto list = rt::make<rt::Array>();
        for (auto& v : values) list->push(rt::Value(v));
        return list;
    }
    static std::vector<std::string> namesOf(const rt::Array& frames) {
        std::vector<std::string> out;
        for (auto& v : frames.items) out.push_back(*v.as<px::PxFrame>()->name);
        return out;
    }
};

TEST_F(HelpersByName, EachAppendsTheFramesItFindsToTheListGiven) {
    struct Case {
        const char* helper;
        std::vector<rt::Value> rest;  // the arguments after the list appended to
        std::vector<int> added;
    };
    const Case cases[] = {
        // The first frame of a number wins; a number no frame has is skipped.
        {"byIndicesHelper", {rt::Value("walk"), rt::Value(ints({3, 0, 9})), rt::Value("")}, {3, 0}},
        // Texts match the names character for character.
        {"byStringIndicesHelper", {rt::Value("walk"), rt::Value(texts({"0001", "1"})), rt::Value(".png")}, {6}},
        {"byNamesHelper", {rt::Value(texts({"idle", "missing", "walk03"}))}, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        auto addTo = ints({99});
        std::vector<rt::Value> args{rt::Value(addTo)};
        args.insert(args.end(), c.rest.begin(), c.rest.end());
        call(c.helper, args);
        std::vector<int> expected{99};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(intsOf(addTo), expected);
        EXPECT_FALSE(sprite->animation->exists("walk"));  // no animation is made
    }
}

TEST_F(HelpersByName, FindByPrefixCollectsAndByPrefixHelperSortsByTheNumber) {
    auto frames = rt::make<rt::Array>();
    call("findByPrefix", {rt::Value(frames), rt::Value("walk00")});
    EXPECT_EQ(namesOf(*frames), (std::vector<std::string>{"walk0000", "walk0001", "walk0002", "walk0003.png",
                                                          "walk0003", "walk0001.png"}));
    auto addTo = ints({});
    call("byPrefixHelper", {rt::Value(addTo), rt::Value(frames), rt::Value("walk00")});
    // By the number after the prefix (the first name has no extension: ".png" counts as the end of
    // the number), equal numbers in list order; the frame list is left sorted.
    EXPECT_EQ(intsOf(addTo), (std::vector<int>{0, 1, 6, 2, 3, 4}));
    EXPECT_EQ(namesOf(*frames), (std::vector<std::string>{"walk0000", "walk0001", "walk0001.png", "walk0002",
                                                          "walk0003.png", "walk0003"}));
}

TEST_F(HelpersByName, ANullListOrAListStartingWithNoFrameIsRefused) {
    const std::vector<std::pair<const char*, std::vector<rt::Value>>> calls = {
        {"byIndicesHelper", {rt::Value(), rt::Value("walk"), rt::Value(ints({1})), rt::Value("")}},
        {"byNamesHelper", {rt::Value(), rt::Value(texts({"idle"}))}},
        {"findByPrefix", {rt::Value(), rt::Value("walk")}},
        {"byPrefixHelper", {rt::Value(ints({})), rt::Value(), rt::Value("walk")}},
        {"byPrefixHelper", {rt::Value(ints({})), rt::Value(ints({1})), rt::Value("walk")}},
    };
    for (const auto& [helper, args] : calls) {
        SCOPED_TRACE(helper);
        try {
            call(helper, args);
            ADD_FAILURE() << "no error";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(std::string(e.what()), rt::kNullObjectReference);
        }
    }
    // An empty frame list adds nothing.
    auto addTo = ints({});
    call("byPrefixHelper", {rt::Value(addTo), rt::Value(rt::make<rt::Array>()), rt::Value("walk")});
    EXPECT_TRUE(addTo->items.empty());
}

}  // namespace
