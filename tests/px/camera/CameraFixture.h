// A 1280 by 720 game at 60 steps per second with a fresh camera front end; restores the globals
// it changes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Graphics.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"

namespace cameratest {

// Subclasses that override SetUp or TearDown must call these versions too: SetUp first, so the
// globals are saved before the subclass changes them, and TearDown last.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown reads these back by position: width, height, then update rate.
        saved_ = {px::PxG::width, px::PxG::height, px::PxG::updateFramerate};
        savedTile_ = px::PxG::renderTile;
        savedBlit_ = px::PxG::renderBlit;
        savedCameras_ = px::PxG::cameras;
        savedCamera_ = px::PxG::camera;
        savedScale_ = px::PxG::scaleMode;
        savedDefaults_ = px::defaultCameras();
        px::PxG::width = 1280;
        px::PxG::height = 720;
        px::PxG::updateFramerate = 60;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::scaleMode = nullptr;
        px::PxG::camera = nullptr;
        // Starts out empty. PxG::camera stays null until a test calls reset, which some tests rely
        // on.
        frontEnd = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = frontEnd;
    }
    void TearDown() override {
        px::PxG::width = saved_[0];
        px::PxG::height = saved_[1];
        px::PxG::updateFramerate = saved_[2];
        px::PxG::renderTile = savedTile_;
        px::PxG::renderBlit = savedBlit_;
        px::PxG::cameras = savedCameras_;
        px::PxG::camera = savedCamera_;
        px::PxG::scaleMode = savedScale_;
        // defaultCameras() returns a reference to the stored list handle, so assigning to the call
        // itself puts the earlier list back.
        px::defaultCameras() = savedDefaults_;
    }

    // The solid fills on a graphics object: colour, opacity and the rectangle that follows.
    struct Fill {
        uint32_t rgb;
        double alpha;
        // Stay zero when no DrawRect follows the BeginFill.
        double x, y, w, h;
    };
    // Walks the recorded commands in order. Each BeginFill opens an entry, and a DrawRect fills in
    // the newest one, so of several rectangles under one fill the last wins. A rectangle before
    // the first fill is ignored.
    static std::vector<Fill> fills(const display::Graphics& g) {
        std::vector<Fill> out;
        for (const auto& c : g.commands()) {
            if (c.op == display::Graphics::Op::BeginFill) {
                const double* n = g.numbers(c.n0);
                out.push_back({uint32_t(n[0]), n[1], 0, 0, 0, 0});
            } else if (c.op == display::Graphics::Op::DrawRect && !out.empty()) {
                const double* n = g.numbers(c.n0);
                out.back().x = n[0];
                out.back().y = n[1];
                out.back().w = n[2];
                out.back().h = n[3];
            }
        }
        return out;
    }

    rt::Ref<px::CameraFrontEnd> frontEnd;

private:
    std::vector<int32_t> saved_;
    bool savedTile_ = false, savedBlit_ = false;
    rt::Ref<px::PxCameraFrontEndBase> savedCameras_;
    rt::Ref<px::PxCameraBase> savedCamera_;
    rt::Ref<px::PxScaleModeBase> savedScale_;
    rt::Ref<px::PxCameraList> savedDefaults_;
};

}  // namespace cameratest
