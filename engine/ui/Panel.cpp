/*
 * Keeps an optional background sprite under the panel's other children and stretches it to the
 * panel's size. Both a new picture and a new size lead to fitBackground, which does nothing
 * without a sprite.
 */
#include "engine/ui/Panel.h"

#include "engine/scene/Sprite.h"

#include <climits>

namespace engine
{

Panel* Panel::create()
{
    return makeAutoreleased<Panel>();
}

bool Panel::init()
{
    if (!Widget::init())
    {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    return true;
}

void Panel::setBackgroundImage(const std::string& imageFile)
{
    m_backgroundImage = imageFile;
    if (m_background)
    {
        // The old picture goes before the new one is loaded, so a failed load leaves the panel
        // with no background.
        removeChild(m_background);
        m_background = nullptr;
    }
    if (imageFile.empty())
    {
        return;
    }
    m_background = Sprite::create(imageFile);
    if (m_background)
    {
        // Under every child the panel holds.
        addChild(m_background, INT_MIN);
        if (getContentSize() == Size())
        {
            // A panel without a size takes the picture's. The base version is called because
            // fitBackground follows anyway.
            Widget::setContentSize(m_background->getContentSize());
        }
        fitBackground();
    }
}

void Panel::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    fitBackground();
}

void Panel::fitBackground()
{
    if (!m_background)
    {
        return;
    }
    const Size& size = getContentSize();
    const Size& picture = m_background->getContentSize();
    m_background->setPosition(size.width * 0.5f, size.height * 0.5f);
    // The axes scale separately, without keeping proportions: a 200 by 100 picture on a 400 by 50
    // panel gets 2 and 0.5.
    m_background->setScale(picture.width > 0.0f ? size.width / picture.width : 1.0f,
                           picture.height > 0.0f ? size.height / picture.height : 1.0f);
}

} // namespace engine
