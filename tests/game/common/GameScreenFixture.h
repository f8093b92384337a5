#pragma once

#include "ScreenDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The ground every screen test stands on: a fresh writable folder (named after the suite, so a
// folder left by a crashed run says whose it was) with its own settings store, the shipped
// assets, log lines kept off standard error, and a running Director on a headless view that
// the ScreenDriver helpers drive. Tear-down leaves no scene, texture, open store or folder
// behind for the next test.
class GameScreenFixture : public ::testing::Test, public ScreenDriver
{
protected:
    // `suite` goes into the folder's name: "rovastel-<suite>-<random>".
    explicit GameScreenFixture(std::string suite);

    void SetUp() override;
    void TearDown() override;

    std::filesystem::path m_dir;

private:
    std::string m_suite;
};
