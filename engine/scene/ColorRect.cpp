#include "engine/scene/ColorRect.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine
{

namespace
{

// One white pixel, stretched and tinted. Made per rectangle: a texture made before a GL
// context exists has no GL name, so a process-wide one could stay unusable after drawing starts.
Texture2D* makeWhitePixel()
{
    Image image(1, 1);
    for (uint8_t& channel : image.data())
    {
        channel = 255;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image))
    {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

} // namespace

ColorRect* ColorRect::create(const Color3B& color, uint8_t opacity, const Size& size)
{
    return makeAutoreleased<ColorRect>(color, opacity, size);
}

bool ColorRect::init()
{
    return init({255, 255, 255}, 255, Size());
}

bool ColorRect::init(const Color3B& color, uint8_t opacity, const Size& size)
{
    if (!Node::init())
    {
        return false;
    }
    m_fill = Sprite::createWithTexture(makeWhitePixel());
    if (!m_fill)
    {
        m_fill = Sprite::create();
    }
    m_fill->setAnchorPoint({0.0f, 0.0f});
    addChild(m_fill);
    setColor(color);
    setOpacity(opacity);
    setContentSize(size);
    return true;
}

void ColorRect::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    if (m_fill)
    {
        m_fill->setScale(size.width, size.height);
    }
}

} // namespace engine
