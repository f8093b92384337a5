// libFuzzer target for the atlas descriptions: the bytes are a description (the shape of
// "atlas/menu.plist"), registered from a real file the way the start-up registers the shipped
// ones, beside a small real atlas picture; then every name it lists is asked for, so each entry's
// place is checked against the picture that loads and a region of it is made.
#include "FuzzFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdint>

namespace
{

// The picture the seeds' descriptions name: 64 × 48, the size the small seed gives. The menu's seed
// says 1024 × 418, so it starts on the path of an atlas whose picture does not match its description
// (set aside; its names then load from their own files).
void writeAtlasPicture()
{
    static const bool written = []
    {
        engine::Image::initDecoders();
        engine::Image picture(64, 48);
        for (size_t i = 0; i < picture.data().size(); ++i)
        {
            picture.data()[i] = static_cast<uint8_t>(i * 7);
        }
        return picture.saveToFile((FuzzFolder::path() / "atlas.png").string(), engine::Image::Format::Png);
    }();
    (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::setLogToStderr(false);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(FuzzFolder::path().string());
    files->setWritablePath(FuzzFolder::path().string());
    writeAtlasPicture();
    FuzzFolder::write("atlas.plist", data, size);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    if (frames->addSpriteFramesWithFile("atlas.plist"))
    {
        const engine::ValueMap description = files->getValueMapFromFile("atlas.plist");
        for (const auto& [name, place] : description.at("frames").asValueMap())
        {
            (void)place;
            frames->getSpriteFrameByName(name);
        }
    }
    frames->removeSpriteFrames();
    textures->removeAllTextures();
    engine::AutoreleasePool::shared().clear();
    return 0;
}
