// libFuzzer target for the particle reader: the bytes are an emitter's property list (the shape of
// "bikedust.plist"), read from a real file the way the ride loads its dust, then run for two
// simulated seconds so that every value read is also used.
#include "FuzzFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(FuzzFolder::path().string());
    const std::string file = FuzzFolder::write("dust.plist", data, size);

    engine::ParticleSystem* emitter = engine::ParticleSystem::create(file);
    if (emitter != nullptr)
    {
        emitter->retain();
        emitter->onEnter();
        for (int frame = 0; frame < 120; ++frame)
        {
            emitter->update(1.0f / 60.0f);
        }
        emitter->onExit();
        emitter->release();
    }
    engine::AutoreleasePool::shared().clear();
    return 0;
}
