#pragma once

#include "ScreenDriver.h"
#include "TaskFixture.h"

// A task fixture with a running Director on a headless view and the shipped assets, for driving
// the progression screens frame by frame as a player would.
class ScreenFixture : public TaskFixture, public ScreenDriver
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Drops what the audio engine was asked so far.
    static void forgetSounds();
    // Fails the test unless the one sound asked for since then is the button click:
    // "click3.mp3" once, no loop, pitch 1, pan 0, gain 1.
    static void expectOneClick();
};
