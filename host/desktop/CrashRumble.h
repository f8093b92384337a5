#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/desktop/RideView.h"

namespace host
{

// What a phone's buzz is to a crash, a game controller's rumble is on the desktop: when a ride
// that was going ends (its fatal contact), every connected controller rumbles once, as long as
// the player's vibration setting is on. Fed once a frame with what the ride reader saw; a frame
// with no ride to read (another screen, a transition, a pause) forgets the ride, so a new one is
// never taken for the end of the old one.
//
// The controllers are the host's, read at each crash; main thread only.
class CrashRumble
{
public:
    static constexpr Uint16 kLowFrequency = 0xC000;
    static constexpr Uint16 kHighFrequency = 0x8000;
    static constexpr Uint32 kMilliseconds = 400;

    explicit CrashRumble(const std::vector<SDL_GameController*>& controllers);

    void update(const std::optional<RideView>& ride);

private:
    const std::vector<SDL_GameController*>& m_controllers;
    bool m_rideGoing = false;
};

} // namespace host
