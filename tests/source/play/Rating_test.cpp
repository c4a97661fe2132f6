// Hit grades and the judgement of a timing error against their windows.
#include "source/play/Rating.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

// The play state's fields the grades reach by name.
class PlayStateStandIn : public rt::Object {
    // Fields become reachable by name only through the registration below, so a new counter here
    // needs a matching entry there.
    RT_CLASS(PlayStateStandIn)
public:
    rt::Ref<rt::Array> ratingsData = rt::make<rt::Array>();
    int32_t sicks = 0;
    int32_t goods = 0;
};

// The registered strings have to equal the counter names that grades build, such as "sicks" for
// "sick". There is deliberately no "bads" entry, which the last test relies on.
RT_REGISTER_CLASS(PlayStateStandIn, "tests.PlayStateStandIn", rt::Object) {
    b.field("ratingsData", &PlayStateStandIn::ratingsData);
    b.field("sicks", &PlayStateStandIn::sicks);
    b.field("goods", &PlayStateStandIn::goods);
}

class RatingTest : public ::testing::Test {
protected:
    // Settings and the play state instance are static and outlive a test. Without this reset a
    // changed window would leak into the next test, and the check for a null result without a play
    // state would depend on test order.
    void TearDown() override {
        SettingsAccess::resetSettings();
        PlayStateAccess::instance = nullptr;
    }

    // The play state's four grades.
    static std::vector<rt::Ref<Rating>> grades() {
        // Order matters: the grades run from the tightest window to the loosest, and the last one
        // takes whatever no window accepts. Windows are taken at creation, so a test calls this
        // again after changing a setting.
        std::vector<rt::Ref<Rating>> list;
        for (const char* name : {"sick", "good", "bad", "shit"}) list.push_back(rt::make<Rating>(name));
        return list;
    }
};

TEST_F(RatingTest, NewGradesTakeTheirWindowFromTheSettings) {
    auto sick = rt::make<Rating>("sick");
    EXPECT_EQ(sick->hitWindow, 45);
    EXPECT_EQ(sick->counter, "sicks");
    EXPECT_EQ(sick->image, "sick");
    EXPECT_EQ(sick->score, 350);
    EXPECT_EQ(sick->ratingMod, 1);
    EXPECT_TRUE(sick->noteSplash);
    // Names without a window setting get 0 and still build normally; the counter is simply the
    // name plus "s".
    EXPECT_EQ(rt::make<Rating>("shit")->hitWindow, 0);
    auto perfect = rt::make<Rating>("perfect");
    EXPECT_EQ(perfect->counter, "perfects");
    EXPECT_EQ(perfect->hitWindow, 0);
}

TEST_F(RatingTest, JudgementWindowsIncludeTheirEdges) {
    auto list = grades();
    struct Case {
        double diff;
        const char* grade;
    };
    // The windows are 45, 90 and 135, each including its edge, so 45 is "sick" and 45.01 is
    // "good". NAN compares false with every window and so ends at the last grade.
    const Case cases[] = {{0, "sick"},  {45, "sick"},     {45.01, "good"}, {90, "good"},
                          {135, "bad"}, {135.01, "shit"}, {10000, "shit"}, {NAN, "shit"}};
    for (const auto& c : cases) EXPECT_EQ(Conductor::judgeNote(list, c.diff)->name, c.grade) << c.diff;

    // A window of 0 still accepts an error of exactly 0, while 0.5 falls through to "good".
    SettingsAccess::setSetting("sickWindow", rt::Value(0));
    list = grades();
    EXPECT_EQ(Conductor::judgeNote(list, 0)->name, "sick");
    EXPECT_EQ(Conductor::judgeNote(list, 0.5)->name, "good");

    SettingsAccess::setSetting("sickWindow", rt::Value(45));
    // With "good" narrower than "sick", no error can reach it: 40 is already within 45, and 46 is
    // past both 45 and 30, so it lands in "bad" with 135.
    SettingsAccess::setSetting("goodWindow", rt::Value(30));
    list = grades();
    EXPECT_EQ(Conductor::judgeNote(list, 40)->name, "sick");
    EXPECT_EQ(Conductor::judgeNote(list, 44)->name, "sick");
    EXPECT_EQ(Conductor::judgeNote(list, 46)->name, "bad");

    std::vector<rt::Ref<Rating>> single{rt::make<Rating>("sick")};
    // The last grade is returned even outside its own window, here 1000 against 45. Only an empty
    // list gives null.
    EXPECT_EQ(Conductor::judgeNote(single, 1000), single[0]);
    EXPECT_EQ(Conductor::judgeNote(std::vector<rt::Ref<Rating>>{}, 0), nullptr);
}

TEST_F(RatingTest, TheRunningPlayStateGivesGradesAndCounters) {
    EXPECT_EQ(Conductor::judgeNote(rt::Value(), 0), nullptr);  // no play state
    auto state = rt::make<PlayStateStandIn>();
    for (auto& g : grades()) state->ratingsData->push(rt::Value(g));
    PlayStateAccess::instance = state;
    auto sick = Conductor::judgeNote(rt::Value());
    ASSERT_NE(sick, nullptr);
    EXPECT_EQ(sick->name, "sick");
    // The default step is 1, so the two calls add 1 + 3 = 4 to the play state's field, not to the
    // grade.
    sick->increase();
    sick->increase(3);
    EXPECT_EQ(state->sicks, 4);
    rt::make<Rating>("bad")->increase();  // no such counter: nothing happens
    EXPECT_EQ(state->goods, 0);
}

}  // namespace
}  // namespace game
