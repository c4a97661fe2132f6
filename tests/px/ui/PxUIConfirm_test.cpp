// The yes/no question over a kit screen, under scripted keys and mouse: which answer each way of
// answering gives (No unless Yes was chosen), the key that was down when it opened, a click on a
// button, one answer only, and a question torn down unanswered.
#include "px/ui/PxUIConfirm.h"

#include "UIGame.h"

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

}  // namespace
