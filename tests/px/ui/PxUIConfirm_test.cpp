// The yes/no question over a kit screen, under scripted keys and mouse: which answer each way of
// answering gives (No unless Yes was chosen), the key that was down when it opened, a click on a
// button, one answer only, and a question torn down unanswered.
#include "px/ui/PxUIConfirm.h"

#include "UIGame.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"

using px::PxUIConfirm;

namespace {

class ConfirmTest : public uitest::UIGameTest {
protected:
    std::vector<std::string> answers;
    rt::Ref<PxUIConfirm> ask(bool yesByDefault = false) {
        auto c = rt::make<PxUIConfirm>(
            "Replace it?", [this] { answers.push_back("yes"); }, [this] { answers.push_back("no"); }, "Yes", "No",
            yesByDefault);
        ui->openSubState(c.get());
        g.step();
        return c;
    }
    bool open(const rt::Ref<PxUIConfirm>& c) const { return ui->subState.get() == c.get(); }
};

TEST_F(ConfirmTest, EachWayOfAnsweringGivesItsAnswerOnce) {
    enum Way { Enter, Escape, Left, Right, Tab, ClickYes, ClickNo };
    struct Case {
        const char* what;
        bool yesByDefault;
        std::vector<Way> ways;
        const char* answer;
    };
    const Case cases[] = {
        {"Enter takes No, the default", false, {Enter}, "no"},
        {"Escape is No", false, {Escape}, "no"},
        {"Left then Enter is Yes", false, {Left, Enter}, "yes"},
        {"Right then Enter is Yes", false, {Right, Enter}, "yes"},
        {"Tab twice then Enter is back to No", false, {Tab, Tab, Enter}, "no"},
        {"a Yes default gives Yes on Enter", true, {Enter}, "yes"},
        {"Escape is No whatever is chosen", true, {Escape}, "no"},
        {"a click on Yes", false, {ClickYes}, "yes"},
        {"a click on No while Yes is chosen", true, {ClickNo}, "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        rt::Ref<PxUIConfirm> q = ask(c.yesByDefault);
        ASSERT_TRUE(open(q));
        EXPECT_EQ(q->selected, c.yesByDefault ? PxUIConfirm::YES : PxUIConfirm::NO);
        for (Way w : c.ways) {
            switch (w) {
                case Enter:
                    tap(SDLK_RETURN);
                    break;
                case Escape:
                    tap(SDLK_ESCAPE);
                    break;
                case Left:
                    tap(SDLK_LEFT);
                    break;
                case Right:
                    tap(SDLK_RIGHT);
                    break;
                case Tab:
                    tap(SDLK_TAB);
                    break;
                case ClickYes:
                    click(int(q->yesButton->x) + 10, int(q->yesButton->y) + 8);
                    break;
                case ClickNo:
                    click(int(q->noButton->x) + 10, int(q->noButton->y) + 8);
                    break;
            }
        }
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        EXPECT_TRUE(q->isAnswered());
        g.step();
        EXPECT_FALSE(open(q));
        // A late answer from code changes nothing.
        q->answer(true);
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
    }
}

TEST_F(ConfirmTest, TheKeyDownWhenItOpensDoesNotAnswer) {
    // A screen that keeps running under its sub-states does not reset the keys when one opens.
    ui->persistentUpdate = true;
    keyEvent(true, SDLK_RETURN);
    rt::Ref<PxUIConfirm> q = ask();
    g.step();
    keyEvent(false, SDLK_RETURN);
    g.step();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(open(q));
    tap(SDLK_RETURN);
    EXPECT_EQ(answers, std::vector<std::string>{"no"});
}

TEST_F(ConfirmTest, TornDownUnansweredItRunsNeither) {
    rt::Ref<PxUIConfirm> q = ask();
    ui->closeSubState();
    g.step();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(q->isAnswered());
}

// Over a scrolled, zoomed world camera and a menu camera drawn over it, the question draws on a
// camera of its own on top (unscrolled, unzoomed), a click on its Yes where it shows answers,
// and the camera goes when it closes.
TEST_F(ConfirmTest, ItAsksOnItsOwnCameraAboveTheScreensCameras) {
    auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get());
    ASSERT_NE(cameras, nullptr);
    auto* world = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    ASSERT_NE(world, nullptr);
    world->scroll->set(-400, 900);
    world->set_zoom(0.5);
    auto menu = rt::make<px::PxCamera>();
    cameras->add(menu.get(), false);
    const int32_t before = cameras->count();

    rt::Ref<PxUIConfirm> q = ask();
    ASSERT_TRUE(q->topCamera);
    EXPECT_EQ(cameras->at(cameras->count() - 1), q->topCamera.get());
    EXPECT_EQ(q->topCamera->zoom, 1);
    EXPECT_EQ(q->topCamera->scroll->x, 0);
    click(int(q->yesButton->x) + 10, int(q->yesButton->y) + 8);
    EXPECT_EQ(answers, std::vector<std::string>{"yes"});
    g.step();
    EXPECT_FALSE(open(q));
    EXPECT_EQ(cameras->count(), before);
    cameras->remove(menu.get(), true);
    world->scroll->set(0, 0);
    world->set_zoom(1);
}

}  // namespace
