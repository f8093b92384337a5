/*
 * Builds autoreleased frames that pair a texture with a rectangle of it; both factories end in
 * `init`, whose refusal of a null texture also covers a picture the texture cache could not load.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine
{

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect)
{
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return makeAutoreleased<SpriteFrame>(texture, rect);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect)
{
    if (!texture)
    {
        return false;
    }
    m_texture = texture;
    m_rect = rect;
    return true;
}

Texture2D* SpriteFrame::getTexture() const
{
    return m_texture.get();
}

const Rect& SpriteFrame::getRect() const
{
    return m_rect;
}

} // namespace engine
