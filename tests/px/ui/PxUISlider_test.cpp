// Sliders bound by name to a field of a fixture object: dragging writes the field, runs the
// callback and sends "change_slider"; a field changed elsewhere moves the handle silently; an
// unknown field name leaves the slider working; the track is drawn as a line.
#include "px/ui/PxUISlider.h"

#include "UIGame.h"
#include "runtime/Bind.h"

using px::PxUISlider;

namespace slidertest {

// Stands for a screen with a rate the slider edits.
class Rates : public rt::Object {
    RT_CLASS(Rates)
public:
    double playbackSpeed = 1;
};

RT_REGISTER_CLASS(Rates, "slidertest.Rates", rt::Object) {
    b.field("playbackSpeed", &Rates::playbackSpeed);
}

class SliderTest : public uitest::UIGameTest {
protected:
    rt::Ref<Rates> rates = rt::make<Rates>();
    rt::Ref<PxUISlider> slider;
    std::vector<double> called;

    void make(const std::string& field) {
        slider = rt::make<PxUISlider>(rates.get(), field, 120, 120, 0.5, 3, 150, 15, 5, int32_t(0xFFFFFFFF),
                                      int32_t(0xFF000000));
        slider->callback = [this](double v) { called.push_back(v); };
        ui->add(slider.get());
        g.step();
    }
    int atRelative(double r) { return int(120 + r * 150); }
};

TEST_F(SliderTest, DraggingWritesTheFieldByNameAndSendsItsEvents) {
    make("playbackSpeed");
    EXPECT_EQ(slider->get_value(), 1);  // read from the field
    EXPECT_NEAR(slider->relativePos(), 0.2, 1e-9);
    EXPECT_EQ(slider->nameLabel->get_text(), "playbackSpeed");

    drag({{atRelative(0), 127}, {atRelative(1), 127}, {atRelative(1) + 40, 127}, {atRelative(0.5), 127}});
    EXPECT_EQ(rates->playbackSpeed, 1.75);
    EXPECT_EQ(slider->get_value(), 1.75);
    EXPECT_EQ(slider->valueLabel->get_text(), "1.75");
    EXPECT_EQ(called, (std::vector<double>{0.5, 3, 1.75}));  // past the end is still the end
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"change_slider", "change_slider", "change_slider"}));
    EXPECT_EQ(ui->events[2].sender, slider.get());
    EXPECT_EQ(ui->events[2].data.asFloat(), 1.75);
    EXPECT_FALSE(slider->dragging());

    // A move without the button held changes nothing.
    moveTo(atRelative(0.9), 127);
    EXPECT_EQ(rates->playbackSpeed, 1.75);
}

TEST_F(SliderTest, TheHandleFollowsTheFieldWithoutEvents) {
    make("playbackSpeed");
    rates->playbackSpeed = 2;
    g.step();
    EXPECT_EQ(slider->get_value(), 2);
    EXPECT_NEAR(slider->relativePos(), 0.6, 1e-9);
    EXPECT_NEAR(slider->handle->x + slider->handle->get_width() / 2, atRelative(0.6), 0.5);
    rates->playbackSpeed = 9;  // out of range: the handle stops at the end, the field is not written
    g.step();
    EXPECT_EQ(slider->get_value(), 3);
    EXPECT_EQ(rates->playbackSpeed, 9);
    slider->set_value(0.75);  // from code: nothing written, nothing sent
    EXPECT_EQ(rates->playbackSpeed, 9);
    EXPECT_TRUE(ui->events.empty());
    EXPECT_TRUE(called.empty());
}

TEST_F(SliderTest, AnUnknownFieldLeavesTheSliderWorking) {
    make("noSuchField");
    EXPECT_EQ(slider->get_value(), 0.5);
    drag({{atRelative(1), 127}});
    EXPECT_EQ(slider->get_value(), 3);
    EXPECT_EQ(rates->playbackSpeed, 1);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"change_slider"}));
}

TEST_F(SliderTest, TheTrackIsALineAcrossTheMiddle) {
    make("playbackSpeed");
    auto pixels = slider->body->get_pixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->getPixel32(75, 7) >> 24, 0xFFu);  // on the line
    EXPECT_EQ(pixels->getPixel32(75, 0) >> 24, 0u);     // above it
}

}  // namespace slidertest
