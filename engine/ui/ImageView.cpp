/*
 * Shows one picture as a single child sprite and keeps it stretched over the widget's rectangle.
 * Loading replaces the sprite and takes over its size; later size changes scale and recentre that
 * same sprite.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine
{

ImageView* ImageView::create(const std::string& imageFile)
{
    return makeAutoreleased<ImageView>(imageFile);
}

bool ImageView::init()
{
    return init("");
}

bool ImageView::init(const std::string& imageFile)
{
    if (!Widget::init())
    {
        return false;
    }
    loadTexture(imageFile);
    return true;
}

void ImageView::loadTexture(const std::string& imageFile)
{
    m_imageFile = imageFile;
    if (m_sprite)
    {
        removeChild(m_sprite);
        m_sprite = nullptr;
    }
    if (!imageFile.empty())
    {
        m_sprite = Sprite::create(imageFile);
    }
    if (m_sprite)
    {
        addChild(m_sprite);
        Widget::setContentSize(m_sprite->getContentSize());
    }
    else
    {
        Widget::setContentSize(Size());
    }
    // Goes through the override with the size just set, which centres the new sprite at scale 1.
    setContentSize(getContentSize());
}

const std::string& ImageView::getImageFile() const
{
    return m_imageFile;
}

// A size other than the picture's stretches the picture over it.
void ImageView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (!m_sprite)
    {
        return;
    }
    const Size& picture = m_sprite->getContentSize();
    m_sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A 100 by 50 picture in a 200 by 50 view gets scales 2 and 1. A picture side of zero keeps 1,
    // which avoids dividing by zero.
    m_sprite->setScale(picture.width > 0.0f ? size.width / picture.width : 1.0f,
                       picture.height > 0.0f ? size.height / picture.height : 1.0f);
}

} // namespace engine
