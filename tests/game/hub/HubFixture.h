#pragma once

#include "GameScreenFixture.h"

#include <string>
#include <vector>

// A game-screen fixture for driving the start-up and hub screens frame by frame as a player
// would, with full volumes and an empty sound log. Log lines are collected (and kept off
// standard error).
class HubFixture : public GameScreenFixture
{
protected:
    HubFixture();

    void SetUp() override;
    void TearDown() override;

    static constexpr float kFrame = kFrameSeconds;

    // Effects played (file names) since the last call.
    static std::vector<std::string> playedEffects();
    bool logged(const std::string& part) const;

    std::string writable(const std::string& name) const;
    static std::string readFile(const std::string& path);
    static std::string asset(const std::string& name);

    std::vector<std::string> m_log;
};
