/*
 * Brings the process-wide services up in one fixed order and takes them down in the mirror order.
 */
#include "engine/director/EngineServices.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine
{

void EngineServices::start()
{
    NotificationCenter::createInstance();
    FileUtils::createInstance();
    SettingsStore::createInstance();
    AudioEngine::createInstance();
    ShaderCache::createInstance();
    TextureCache::createInstance();
    SpriteFrameCache::createInstance();
    // Its constructor hands AudioEngine a frame counter, so the audio engine has to exist first.
    Director::createInstance();
}

void EngineServices::stop()
{
    // Goes first, because leaving scenes may still use the caches, and the destructor calls
    // AudioEngine once more.
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    ShaderCache::destroyInstance();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    FileUtils::destroyInstance();
    NotificationCenter::destroyInstance();
}

} // namespace engine
