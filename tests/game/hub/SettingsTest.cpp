/*
 * Drives the settings screen with simulated touches and keys, then compares what the widgets show
 * with what the saved keys hold and, for the volumes, with what the audio engine has in force.
 * Tests that need a certain starting state write the saved keys before opening the screen, because
 * the widgets take their values from the store as the scene is built. Opening resets the director
 * first, so a second opening in one test stands for a later visit that must read the store again.
 */
#include "HubFixture.h"

#include "Classes/MainMenu.h"
#include "Classes/SavedKeys.h"
#include "Classes/Settings.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <optional>

namespace
{

class SettingsTest : public HubFixture
{
protected:
    Settings* openSettings()
    {
        engine::Director::getInstance()->reset();
        run(Settings::scene());
        return runningLayer<Settings>();
    }
    // Compares only the end of the texture's path, so the folder in front does not matter. A
    // sprite without a texture gives an empty path and matches no file name. The length check
    // comes first because the unsigned subtraction would wrap for a path shorter than the name.
    static bool shows(const engine::Sprite* sprite, const std::string& file)
    {
        const std::string path = sprite->getTexture() ? sprite->getTexture()->getPath() : "";
        return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
    }
    // Drags a slider's thumb from where it stands to `x` (design space) and lets go.
    static void drag(const engine::Slider* slider, float x)
    {
        // The touch has to begin on the thumb, so its place is worked out from the value: in a
        // range of 0.001 to 1, a value of 1 gives the fraction 1 and thumbX = left + width, the
        // right end. Subtracting half the width relies on the slider being anchored at its middle.
        const float width = slider->getContentSize().width;
        const float left = slider->getPositionX() - width / 2;
        const float thumbX = left + width * (slider->getValue() - slider->getMinimumValue()) /
                                        (slider->getMaximumValue() - slider->getMinimumValue());
        const float y = slider->getPositionY();
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, engine::Vec2(thumbX, y));
        events->dispatchTouchMoved(0, engine::Vec2((thumbX + x) / 2, y));
        events->dispatchTouchMoved(0, engine::Vec2(x, y));
        events->dispatchTouchEnded(0, engine::Vec2(x, y));
        frames(1);
    }
};

} // namespace

TEST_F(SettingsTest, FreshInstallShowsFullVolumesAndVibrationOn)
{
    Settings* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->musicSlider, nullptr);
    ASSERT_NE(settings->soundSlider, nullptr);
    EXPECT_FLOAT_EQ(settings->musicSlider->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(settings->soundSlider->getValue(), 1.0f);
    EXPECT_EQ(settings->musicSlider->getPosition(), engine::Vec2(741.0f, 447.0f));
    EXPECT_EQ(settings->soundSlider->getPosition(), engine::Vec2(741.0f, 327.0f));
    EXPECT_TRUE(settings->vibrateOn);
    EXPECT_TRUE(shows(settings->vibrateToggle, "on_btn.png"));
    for (int tag : {Settings::kHiddenTagA, Settings::kHiddenTagB, Settings::kTogglePlaceTag})
    {
        EXPECT_FALSE(settings->layoutRoot->getChildByTag(tag)->isVisible()) << tag;
    }
    EXPECT_EQ(settings->vibrateToggle->getPosition(),
              settings->layoutRoot->getChildByTag(Settings::kTogglePlaceTag)->getPosition());
}

// A stored volume shows clamped to the slider's range, and opening the screen writes nothing back.
TEST_F(SettingsTest, StoredVolumesShowClampedAndAreNotRewritten)
{
    const std::pair<float, float> cases[] = {
        // stored, shown
        {0.0f, 0.001f}, {0.0004f, 0.001f}, {0.001f, 0.001f}, {0.37f, 0.37f}, {1.0f, 1.0f}, {3.0f, 1.0f},
    };
    for (const auto& [stored, shown] : cases)
    {
        SCOPED_TRACE(stored);
        SavedKeys::set(SavedKeys::MUSIC, stored);
        SavedKeys::set(SavedKeys::SOUND, stored);
        Settings* settings = openSettings();
        EXPECT_FLOAT_EQ(settings->musicSlider->getValue(), shown);
        EXPECT_FLOAT_EQ(settings->soundSlider->getValue(), shown);
        // A slider that saved its clamped value while the screen was being built would show up
        // here: a stored 3.0 would read back as 1.0.
        EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::MUSIC), stored);
        EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::SOUND), stored);
    }
}

// Dragging a slider stores its volume and applies it at once, down to 0.001 at the left end
// (never 0, which would read as "off"); each slider touches only its own key and volume.
TEST_F(SettingsTest, SlidersStoreAndApplyTheirVolumesDownTo0001)
{
    Settings* settings = openSettings();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();

    drag(settings->musicSlider, 100.0f);
    EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::MUSIC), 0.001f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.001f);
    // The store is asked directly because SavedKeys::get gives 1.0 for a missing SOUND key, which
    // would look the same as a stored 1.0.
    EXPECT_FALSE(engine::SettingsStore::getInstance()->contains("SOUND"));
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);

    // 741 is the slider's centre, and halfway between 0.001 and 1 is 0.5005, hence the tolerance.
    drag(settings->soundSlider, 741.0f);
    EXPECT_NEAR(SavedKeys::get(SavedKeys::SOUND), 0.5f, 0.01f);
    EXPECT_NEAR(audio->getEffectsVolume(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::MUSIC), 0.001f);

    drag(settings->musicSlider, 1200.0f);
    EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::MUSIC), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);

    // Kept for the next visit.
    settings = openSettings();
    EXPECT_NEAR(settings->soundSlider->getValue(), 0.5f, 0.01f);
}

// A tap on the switch flips it, its picture and the stored key; a tap just outside its box leaves
// it alone and goes on to whatever listens under it.
TEST_F(SettingsTest, VibrationSwitchFlipsOnlyForTapsInsideIt)
{
    // Vibration is on by default, so storing false makes the first tap turn it on and matches `on`
    // starting as false below.
    SavedKeys::set(SavedKeys::VIBRATE, false);
    Settings* settings = openSettings();
    engine::Sprite* toggle = settings->vibrateToggle;
    EXPECT_TRUE(shows(toggle, "off_btn.png"));

    // This listener comes after the toggle's, so its count rises only when the toggle has not
    // claimed the touch.
    int passedOn = 0;
    auto* under = engine::EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&passedOn](engine::Touch*, engine::Event*)
    {
        ++passedOn;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(under, 100);

    const engine::Rect box = toggle->getBoundingBox();
    // The points alternate inside and outside the box, so `on` runs true, true, false, false while
    // `outside` runs 0, 1, 1, 2. The third lies 2 units in from a corner, showing that the whole
    // box takes taps.
    const std::pair<engine::Vec2, bool> taps[] = {
        {centreOf(toggle), true},
        {engine::Vec2(box.origin.x + box.size.width + 1.0f, box.origin.y + box.size.height / 2), false},
        {engine::Vec2(box.origin.x + 2.0f, box.origin.y + 2.0f), true},
        {engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y - 1.0f), false},
    };
    bool on = false;
    int outside = 0;
    for (const auto& [point, inside] : taps)
    {
        SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
        tap(point);
        on = inside ? !on : on;
        outside += inside ? 0 : 1;
        EXPECT_EQ(settings->vibrateOn, on);
        EXPECT_EQ(SavedKeys::get(SavedKeys::VIBRATE), on);
        EXPECT_TRUE(shows(toggle, on ? "on_btn.png" : "off_btn.png"));
        EXPECT_EQ(passedOn, outside);
    }
}

// The back button returns to the menu at once, with no transition; the back key does nothing
// here (and certainly does not end the game).
TEST_F(SettingsTest, BackButtonReturnsToTheMenuAndTheBackKeyIsIgnored)
{
    Settings* settings = openSettings();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::KeyCode::Back, true);
    events->dispatchKey(engine::KeyCode::Back, false);
    frames(2);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    // Comparing the pointer also rules out a settings screen that was closed and built anew.
    EXPECT_EQ(runningLayer<Settings>(), settings);

    // The result is dropped on purpose: this empties the list of played effects, so the comparison
    // after the press sees only its click.
    playedEffects();
    press(centreOf(settings->layoutRoot->getChildByTag(Settings::kBackTag)));
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"click3.mp3"});
    EXPECT_NE(runningLayer<MainMenu>(), nullptr);
}
