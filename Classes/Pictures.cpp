/*
 * Wraps the engine's loaders so that a failed load yields an empty node, and passes the lists of
 * atlases and large pictures to the engine's caches.
 */
#include "Classes/Pictures.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/MenuItemImage.h"

engine::Sprite* Pictures::sprite(const std::string& file)
{
    if (engine::Sprite* loaded = engine::Sprite::create(file))
    {
        return loaded;
    }
    return engine::Sprite::create();
}

engine::MenuItemSprite* Pictures::menuItem(const std::string& normal, const std::string& pressed,
                                           engine::MenuItem::Callback callback)
{
    // The callback is passed without a move because the fallback below still needs it if this
    // fails.
    if (engine::MenuItemImage* item = engine::MenuItemImage::create(normal, pressed, callback))
    {
        return item;
    }
    engine::Sprite* blankNormal = engine::Sprite::create();
    engine::Sprite* blankPressed = engine::Sprite::create();
    const engine::Size size(kFallbackButtonWidth, kFallbackButtonHeight);
    // An empty sprite has no picture to take a size from; this size gives the button its touch
    // area.
    blankNormal->setContentSize(size);
    blankPressed->setContentSize(size);
    return engine::MenuItemSprite::create(blankNormal, blankPressed, std::move(callback));
}

int Pictures::addAtlases()
{
    int added = 0;
    for (const char* atlas : kAtlases)
    {
        // A failed atlas does not end the loop: two of three registered returns 2.
        added += engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas) ? 1 : 0;
    }
    return added;
}

void Pictures::releaseWithTheirScreens()
{
    for (const char* picture : kReleasedWithTheirScreens)
    {
        engine::TextureCache::getInstance()->releaseWhenUnused(picture);
    }
}
