/*
 * Checks the base object's flags, its numbering and its choice of cameras, through direct calls
 * and by name. A recording subclass logs the flag setters, because the order in which kill and
 * revive call them is part of the contract. The camera tests use plain PxBasic objects as cameras,
 * since only identity matters there. They replace the process-wide default list and have to put it
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxBasic.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

using px::PxBasic;
using rt::Value;

namespace {

// Records the order in which the flag setters run and what the other flag read at that time.
class Recorder : public PxBasic {
public:
    std::vector<std::string> log;
    // The entry is written before the base setter runs, so it shows the value that exists still
    // had when alive changed.
    bool set_alive(bool v) override {
        log.push_back(std::string("alive=") + (v ? "1" : "0") + " exists=" + (exists ? "1" : "0"));
        return PxBasic::set_alive(v);
    }
    bool set_exists(bool v) override {
        log.push_back(std::string("exists=") + (v ? "1" : "0"));
        return PxBasic::set_exists(v);
    }
};

}  // namespace

TEST(PxBasic, IdsIncreaseAcrossTheFamily) {
    // The counter is shared by the whole process and other tests use it too, so the expected
    // numbers are relative to its value here.
    int32_t next = PxBasic::idEnumerator;
    auto a = rt::make<PxBasic>();
    auto b = rt::make<Recorder>();
    EXPECT_EQ(a->ID, next);
    EXPECT_EQ(b->ID, next + 1);
    EXPECT_EQ(PxBasic::idEnumerator, next + 2);
}

// An override of set_alive can rely on exists still having its old value, both when killing and
// when reviving.
TEST(PxBasic, KillAndReviveSetAliveBeforeExists) {
    auto r = rt::make<Recorder>();
    r->kill();
    r->revive();
    std::vector<std::string> want = {"alive=0 exists=1", "exists=0", "alive=1 exists=0", "exists=1"};
    EXPECT_EQ(r->log, want);
    EXPECT_TRUE(r->alive && r->exists);
}

// destroy clears exists and the camera list but leaves the other flags alone. Without its own list
// the object answers with the defaults again.
TEST(PxBasic, DestroyKeepsOtherFlagsAndDropsCameras) {
    auto b = rt::make<PxBasic>();
    b->active = false;
    b->set_cameras(rt::make<px::PxCameraList>());
    b->destroy();
    b->destroy();  // harmless twice
    EXPECT_FALSE(b->exists);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->visible);
    EXPECT_TRUE(b->alive);
    EXPECT_EQ(b->_cameras, nullptr);
    EXPECT_EQ(b->get_cameras(), px::defaultCameras());
}

TEST(PxBasic, CameraListsAreSharedAndFallBackToDefaults) {
    auto saved = px::defaultCameras();
    auto defaults = rt::make<px::PxCameraList>();
    px::defaultCameras() = defaults;
    auto camA = rt::make<PxBasic>(), camB = rt::make<PxBasic>(), camC = rt::make<PxBasic>();
    auto obj = rt::make<PxBasic>();

    EXPECT_EQ(obj->get_cameraObject(), nullptr);  // empty default list
    defaults->push(Value(camA));
    EXPECT_EQ(obj->get_cameraObject().get(), camA.get());

    auto empty = rt::make<px::PxCameraList>();
    // An empty own list is returned as it is, yet a request for a single camera then falls through
    // to the first default.
    obj->set_cameras(empty);
    EXPECT_EQ(obj->get_cameras(), empty);  // an own empty list is still the own list
    EXPECT_EQ(obj->get_cameraObject().get(), camA.get());

    auto shared = rt::newArray({Value(camA), Value(camB)});
    auto other = rt::make<PxBasic>();
    obj->set_cameras(shared);
    other->set_cameras(shared);
    // This writes into slot 0 of the list already in use and makes no new one. Since other holds
    // the same list, its camera changes as well, while slot 1 keeps camB.
    obj->set_cameraObject(camC);
    ASSERT_EQ(shared->length(), 2);
    EXPECT_EQ(shared->items[0].object(), camC.get());
    EXPECT_EQ(shared->items[1].object(), camB.get());
    EXPECT_EQ(other->get_cameraObject().get(), camC.get());

    // The defaults are shared by the process, so the saved list goes back for the tests that
    // follow.
    px::defaultCameras() = saved;
}

TEST(PxBasic, ByNameAccess) {
    // Only the registered name is used to make the object, the way a script does it; the typed
    // pointer serves to compare the fields.
    auto obj = rt::ClassInfo::find("px.PxBasic")->construct({});
    auto* r = static_cast<PxBasic*>(obj.get());
    Value v(obj);
    EXPECT_EQ(rt::callMethod(v, "toString", {}).asString(),
              "(active: true | visible: true | alive: true | exists: true)");
    rt::setField(v, "exists", Value(false), rt::NullMode::Strict, /*plain=*/true);
    EXPECT_FALSE(r->exists);
    rt::callMethod(v, "revive", {});
    EXPECT_TRUE(r->exists);
    EXPECT_EQ(rt::getField(v, "pxType").asInt(), 0);
}
