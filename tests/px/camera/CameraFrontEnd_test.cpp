// The camera front end: lists, default targets, signals, IDs and the per-frame passes.
#include <gtest/gtest.h>

#include <string>

#include "CameraFixture.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"

using cameratest::CameraFixture;
using px::PxCamera;

namespace {

// Adds a text log of the front end's signals to the fixture. Nothing is logged until record()
// connects the handlers, so a test can build its cameras first and log just the step it examines.
class FrontEnd : public CameraFixture {
protected:
    // Records "+<ID>" for additions and "-<ID>" for removals, by the camera's own ID at the time.
    void record() {
        frontEnd->cameraAdded->add(rt::makeFunction([this](rt::Args a) {
            log += "+" + std::to_string(static_cast<PxCamera*>(a[0].object())->ID);
            return rt::Value();
        }));
        frontEnd->cameraRemoved->add(rt::makeFunction([this](rt::Args a) {
            // A removal logs the camera's exists flag at the moment the signal fires, so "-dead"
            // shows that the camera was destroyed before listeners heard of it.
            auto* c = static_cast<PxCamera*>(a[0].object());
            log += std::string("-") + (c->exists ? "live" : "dead");
            return rt::Value();
        }));
    }
    static rt::Value v(PxCamera* c) { return rt::Value(static_cast<rt::Object*>(c)); }
    std::string log;
};

TEST_F(FrontEnd, ResetLeavesOneFullGameCameraPublishedAsTheDefaults) {
    frontEnd->reset();
    ASSERT_EQ(frontEnd->count(), 1);
    auto* main = frontEnd->at(0);
    EXPECT_EQ(main->ID, 0);
    EXPECT_EQ(main->width, 1280);
    EXPECT_EQ(px::PxG::camera.get(), main);
    EXPECT_EQ(px::defaultCameras().get(), frontEnd->defaults.get());
    EXPECT_EQ(frontEnd->defaults->length(), 1);
    EXPECT_EQ(frontEnd->container->get_numChildren(), 1);

    auto a = rt::make<PxCamera>(), b = rt::make<PxCamera>(), c = rt::make<PxCamera>();
    frontEnd->add(a.get());
    frontEnd->add(b.get());
    // Connected after the two additions, so the log holds what the second reset does and nothing
    // earlier.
    record();
    frontEnd->reset(c.get());
    // Three removals: the camera made by the first reset, then a and b. All come before the one
    // addition, and c takes ID 0 because the list is empty by then.
    EXPECT_EQ(log, "-dead-dead-dead+0");
    EXPECT_FALSE(a->exists);
    EXPECT_EQ(frontEnd->count(), 1);
    EXPECT_EQ(frontEnd->container->get_numChildren(), 1);
    EXPECT_EQ(px::PxG::camera.get(), c.get());
}

TEST_F(FrontEnd, DefaultTargetsAndRemovalRenumberAndWarn) {
    frontEnd->reset();
    auto hud = rt::make<PxCamera>();
    frontEnd->add(hud.get(), false);
    EXPECT_EQ(hud->ID, 1);
    EXPECT_FALSE(frontEnd->defaults->contains(v(hud.get())));
    frontEnd->setDefaultDrawTarget(hud.get(), true);
    // Repeating the call must not list the camera twice: the length stays at 2, the main camera
    // and hud. Clearing it twice below is just as harmless.
    frontEnd->setDefaultDrawTarget(hud.get(), true);
    EXPECT_EQ(frontEnd->defaults->length(), 2);
    frontEnd->setDefaultDrawTarget(hud.get(), false);
    frontEnd->setDefaultDrawTarget(hud.get(), false);
    EXPECT_EQ(frontEnd->defaults->length(), 1);

    auto third = rt::make<PxCamera>();
    frontEnd->add(third.get());
    auto* first = frontEnd->at(0);
    // Keeps the camera alive once the front end lets go of it, since the checks below still use
    // it.
    rt::Ref<PxCamera> keep(first);
    // Taking out index 0 moves the others down: hud goes from ID 1 to 0 and third from 2 to 1. The
    // container's children must shift in the same way, or IDs and draw order would disagree.
    frontEnd->remove(first, false);
    EXPECT_TRUE(first->exists);  // not destroyed when asked not to
    EXPECT_EQ(hud->ID, 0);
    EXPECT_EQ(third->ID, 1);
    EXPECT_EQ(frontEnd->container->getChildIndex(third->flashSprite.get()), 1);

    rt::TraceCapture trace;
    frontEnd->remove(first);  // twice: only a warning
    frontEnd->setDefaultDrawTarget(first, true);
    EXPECT_EQ(frontEnd->count(), 2);
}

TEST_F(FrontEnd, PassesSkipWhatIsNotThereAndBgColorReachesEveryCamera) {
    // Before any reset the getter falls back to opaque black.
    EXPECT_EQ(frontEnd->get_bgColor(), int32_t(0xFF000000u));  // no main camera
    frontEnd->reset();
    auto hidden = rt::make<PxCamera>();
    auto still = rt::make<PxCamera>();
    frontEnd->add(hidden.get(), false);
    frontEnd->add(still.get(), false);
    frontEnd->set_bgColor(int32_t(0x80112233u));
    EXPECT_EQ(hidden->bgColor, int32_t(0x80112233u));
    EXPECT_EQ(frontEnd->get_bgColor(), int32_t(0x80112233u));

    hidden->set_visible(false);
    still->active = false;
    frontEnd->flash();
    EXPECT_EQ(hidden->_fxFlashAlpha, 1);  // effects reach every camera
    // The default flash lasts one second, so a quarter of a second takes its strength from 1 to
    // 0.75.
    frontEnd->update(0.25);
    EXPECT_EQ(hidden->_fxFlashAlpha, 0.75);  // invisible cameras still update
    EXPECT_EQ(still->_fxFlashAlpha, 1);      // inactive ones do not

    // lock paints the backgrounds and render adds the overlays, which is why the visible camera
    // shows one fill here and two after render. Its flash is still at full strength, as it was
    // never updated.
    frontEnd->lock();
    auto fillsOf = [](PxCamera* c) { return fills(*c->canvas->get_graphics()); };
    // The background: low 24 bits at the alpha byte's opacity.
    ASSERT_EQ(fillsOf(still.get()).size(), 1u);
    EXPECT_EQ(fillsOf(still.get())[0].rgb, 0x112233u);
    EXPECT_NEAR(fillsOf(still.get())[0].alpha, 128 / 255.0, 1e-12);
    EXPECT_TRUE(fillsOf(hidden.get()).empty());
    frontEnd->render();
    frontEnd->unlock();
    EXPECT_EQ(fillsOf(still.get()).size(), 2u);  // background, flash
    EXPECT_TRUE(fillsOf(hidden.get()).empty());
}

TEST_F(FrontEnd, ScriptsReachTheFrontEndThroughPxG) {
    frontEnd->reset();
    const rt::StaticInfo* cameras = rt::ClassInfo::find("px.PxG")->findStatic("cameras");
    ASSERT_TRUE(cameras);
    rt::Value fe = cameras->get();
    ASSERT_EQ(fe.object(), frontEnd.get());
    auto hud = rt::make<PxCamera>();
    // The second argument keeps hud out of the default targets, so the camera count rises to 2
    // while the defaults stay at 1.
    rt::Value args[] = {v(hud.get()), rt::Value(false)};
    frontEnd->classInfo()->findMethod("add")->call(*frontEnd, args);
    EXPECT_EQ(frontEnd->count(), 2);
    EXPECT_EQ(frontEnd->defaults->length(), 1);
    EXPECT_EQ(rt::ClassInfo::find("px.PxG")->findStatic("camera")->get().object(), frontEnd->at(0));
}

}  // namespace
