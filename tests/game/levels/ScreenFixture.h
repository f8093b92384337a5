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
};
