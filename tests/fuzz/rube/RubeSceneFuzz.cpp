#include "engine/physics/RubeScene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// libFuzzer entry for the scene loader: any bytes must come back as a loaded scene or an error
// text, never as a crash, a Box2D assertion or a sanitizer report. A scene that loads is loaded a
// second time into its own world (the path the monster takes) and stepped for a moment, so that
// anything the loader let through also has to survive the solver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::RubeScene scene;
    std::string error;
    std::unique_ptr<b2World> world = scene.loadNewWorld(text, error);
    if (!world)
    {
        // A refusal must say why.
        if (error.empty())
        {
            __builtin_trap();
        }
        return 0;
    }

    engine::RubeScene second;
    if (!second.loadIntoWorld(text, *world, error))
    {
        // The same text loaded once; it must load again.
        __builtin_trap();
    }
    const engine::RubeWorldSettings& settings = scene.worldSettings();
    for (int i = 0; i < 10; ++i)
    {
        world->Step(1.0f / 60.0f, settings.velocityIterations, settings.positionIterations);
    }
    return 0;
}
