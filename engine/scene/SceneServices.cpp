/*
 * Holds the one installed services pointer, which install overwrites without deleting the old one.
 */
#include "engine/scene/SceneServices.h"

namespace engine
{

namespace
{

SceneServices* g_services = nullptr;

} // namespace

SceneServices* SceneServices::current()
{
    return g_services;
}

void SceneServices::install(SceneServices* services)
{
    g_services = services;
}

} // namespace engine
