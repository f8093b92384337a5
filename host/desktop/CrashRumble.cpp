/*
 * Detects a crash by comparing this frame's ride with the one flag kept from the frame before.
 */
#include "host/desktop/CrashRumble.h"

#include "engine/base/Log.h"

#include "Classes/SavedKeys.h"

namespace host
{

namespace
{

// The player's vibration switch (on for a new player).
bool vibrationOn()
{
    return SavedKeys::get(SavedKeys::VIBRATE);
}

} // namespace

CrashRumble::CrashRumble(const std::vector<SDL_GameController*>& controllers) : m_controllers(controllers) {}

void CrashRumble::update(const std::optional<RideView>& ride)
{
    // Must be worked out before m_rideGoing is overwritten. Active, inactive, inactive gives one
    // crash, on the second frame; active, no ride, inactive gives none.
    const bool crashed = m_rideGoing && ride && !ride->active;
    m_rideGoing = ride && ride->active;
    if (!crashed || m_controllers.empty() || !vibrationOn())
    {
        return;
    }
    for (SDL_GameController* controller : m_controllers)
    {
        if (SDL_GameControllerRumble(controller, kLowFrequency, kHighFrequency, kMilliseconds) != 0)
        {
            engine::log("host: controller \"%s\" cannot rumble: %s", SDL_GameControllerName(controller),
                        SDL_GetError());
        }
    }
}

} // namespace host
