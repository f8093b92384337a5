#include "host/desktop/CrashRumble.h"

#include "engine/base/Log.h"

#if ROVASTEL_HOST_RUNS_GAME
#include "Classes/SavedKeys.h"
#endif

namespace host
{

namespace
{

// The player's vibration switch (on for a new player); a build without the game has no rides.
bool vibrationOn()
{
#if ROVASTEL_HOST_RUNS_GAME
    return SavedKeys::get(SavedKeys::VIBRATE);
#else
    return false;
#endif
}

} // namespace

CrashRumble::CrashRumble(const std::vector<SDL_GameController*>& controllers) : m_controllers(controllers) {}

void CrashRumble::update(const std::optional<RideView>& ride)
{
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
