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

#ifdef ROVASTEL_LIBFUZZER
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Byte mutations rarely keep JSON valid, so half of the mutations work on the parsed scene
// instead: one value somewhere in it becomes an extreme (huge, tiny, denormal, infinite or NaN
// hex, a wrong type) or is removed. That is how out-of-range values reach the builder and the
// solver, where the faults worth finding live.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || random() % 2 == 0)
    {
        return LLVMFuzzerMutate(data, size, maxSize);
    }

    std::vector<nlohmann::json*> values;
    std::vector<nlohmann::json*> pending = {&doc};
    while (!pending.empty())
    {
        nlohmann::json* value = pending.back();
        pending.pop_back();
        values.push_back(value);
        if (value->is_structured())
        {
            for (auto& child : *value)
            {
                pending.push_back(&child);
            }
        }
    }
    static const nlohmann::json kExtremes[] = {
        0,
        -1,
        1,
        2,
        1e38,
        -3e38,
        1e-38,
        1e-45,
        1e6,
        1e7,
        0.004,
        65536,
        -32769,
        "7F800000",
        "FF800000",
        "7FC00000",
        "00000001",
        "7F7FFFFF",
        "",
        nullptr,
        true,
        nlohmann::json::array(),
        nlohmann::json::object(),
        1e20,
        -1e10,
    };
    nlohmann::json& target = *values[random() % values.size()];
    if (target.is_object() && !target.empty() && random() % 4 == 0)
    {
        auto it = target.begin();
        std::advance(it, static_cast<long>(random() % target.size()));
        target.erase(it);
    }
    else
    {
        target = kExtremes[random() % std::size(kExtremes)];
    }

    const std::string text = doc.dump();
    if (text.size() > maxSize)
    {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
#endif
