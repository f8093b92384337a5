/*
 * Creates the application object for the host; `ROVASTEL_HOST_RUNS_GAME` decides at compile time
 * whether the game's delegate is built in or `createGameApplication` gives null.
 */
#include "host/desktop/ApplicationFactory.h"

#include "engine/director/Application.h"
#include "host/desktop/ShowcaseApplication.h"

#if ROVASTEL_HOST_RUNS_GAME
#include "Classes/AppDelegate.h"
#endif

namespace host
{

std::unique_ptr<engine::Application> createGameApplication()
{
#if ROVASTEL_HOST_RUNS_GAME
    return std::make_unique<AppDelegate>();
#else
    return nullptr;
#endif
}

bool hasGameApplication()
{
    return ROVASTEL_HOST_RUNS_GAME != 0;
}

std::unique_ptr<engine::Application> createShowcaseApplication()
{
    return std::make_unique<ShowcaseApplication>();
}

} // namespace host
