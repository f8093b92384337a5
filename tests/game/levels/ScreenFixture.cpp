/*
 * Runs the Director around the task fixture and checks clicks through the audio engine's sound
 * log. Taking the log empties it, so forgetSounds must come before the tap that expectOneClick
 * judges.
 */
#include "ScreenFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundLog.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <vector>

void ScreenFixture::SetUp()
{
    TaskFixture::SetUp();
    engine::FileUtils::getInstance()->setAssetsRoot(shippedAssets());
    startDirector();
}

void ScreenFixture::TearDown()
{
    // Reverse of SetUp: the Director stops before the base takes its state down.
    stopDirector();
    TaskFixture::TearDown();
}

void ScreenFixture::forgetSounds()
{
    engine::AudioEngine::getInstance()->getSoundLog().take();
}

void ScreenFixture::expectOneClick()
{
    const std::vector<engine::SoundLog::Entry> played = engine::AudioEngine::getInstance()->getSoundLog().take();
    // Leaves the function on a wrong count, so played[0] is never read from an empty list.
    ASSERT_EQ(played.size(), 1u) << "one sound, the click";
    EXPECT_EQ(played[0].what, engine::SoundLog::What::PlayEffect);
    EXPECT_EQ(played[0].file, "click3.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_EQ(played[0].pitch, 1.0f);
    EXPECT_EQ(played[0].pan, 0.0f);
    EXPECT_EQ(played[0].gain, 1.0f);
}
