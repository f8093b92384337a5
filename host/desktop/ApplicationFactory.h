#pragma once

#include <memory>

namespace engine
{
class Application;
}

namespace host
{

// Where the host gets its application object. The game's AppDelegate when this build links the
// game (the CMake cache setting ROVASTEL_HOST_APP: "auto" links it once Classes/AppDelegate.h
// exists), else nothing, and the host runs its own showcase.
std::unique_ptr<engine::Application> createGameApplication();
bool hasGameApplication();

std::unique_ptr<engine::Application> createShowcaseApplication();

} // namespace host
