#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Slider.h"

#include <limits>
#include <vector>

namespace
{

// The settings screen's slider: a 520-point track centred on (741, 447), so its left end is at
// x 481 and its right end at x 1001; minimum 0.001, maximum 1.
class SliderTouch : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        slider =
            engine::Slider::create("NewFolder1/sickbar.png", "NewFolder1/sickbar_play.png", "NewFolder1/play_btn.png");
        slider->setMinimumValue(0.001f);
        slider->setMaximumValue(1.0f);
        slider->setValue(0.5f);
        slider->setPosition(741, 447);
        scene->addChild(slider);
        slider->addEventListener([this](engine::Ref*, engine::Slider::EventType)
                                 { changes.push_back(slider->getValue()); });
    }

    engine::Slider* slider = nullptr;
    std::vector<float> changes;
};

// Set values and touches beyond either end land exactly on the end values; a minimum of 0.001
// stays 0.001, never 0.
TEST_F(SliderTouch, ClampsToBothEndsExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float set;
        float expected;
    };
    const Case cases[] = {
        {"inside", 0.25f, 0.25f},        {"below the minimum", 0.0f, 0.001f}, {"far below", -5.0f, 0.001f},
        {"just below", 0.0005f, 0.001f}, {"above the maximum", 1.5f, 1.0f},   {"not a number", nan, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        slider->setValue(c.set);
        EXPECT_EQ(slider->getValue(), c.expected);
    }

    slider->setValue(0.5f);
    drag({741, 447}, {300, 447});
    EXPECT_EQ(slider->getValue(), 0.001f);
    drag({481, 447}, {1200, 447});
    EXPECT_EQ(slider->getValue(), 1.0f);
    // The thumb overhanging the left end can be taken too.
    drag({470, 447}, {481, 447});
    EXPECT_EQ(slider->getValue(), 0.001f);
}

// A tap on the track jumps there; dragging follows the finger; the event fires once per change
// and not at all for a touch that leaves the value as it was.
TEST_F(SliderTouch, ValueChangedFiresOnlyOnChange)
{
    tap(741 + 130, 447);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], 0.001f + 0.999f * 0.75f, 1e-5f);

    changes.clear();
    tap(741 + 130, 447);
    slider->setValue(slider->getValue());
    EXPECT_TRUE(changes.empty());

    drag({741 + 130, 447}, {0, 447}, 4);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 0.001f);
    const size_t afterDrag = changes.size();
    drag({481, 447}, {100, 447}, 4);
    EXPECT_EQ(changes.size(), afterDrag);

    // Off the track (above it) nothing is taken.
    changes.clear();
    tap(741, 520);
    EXPECT_TRUE(changes.empty());
}

// Ranges given out of order keep minimum ≤ value ≤ maximum.
TEST_F(SliderTouch, RangeStaysOrdered)
{
    slider->setMinimumValue(2.0f);
    EXPECT_EQ(slider->getMaximumValue(), 2.0f);
    EXPECT_EQ(slider->getValue(), 2.0f);
    slider->setMaximumValue(-1.0f);
    EXPECT_EQ(slider->getMinimumValue(), -1.0f);
    EXPECT_EQ(slider->getValue(), -1.0f);
}

} // namespace
