/*
 * Draws a widget's state with up to three stacked sprites and an optional label. The sprites
 * become children when loaded, and a state change only switches visibility, scale and tint in
 * updateLook, which works out the whole look afresh from the enabled and highlighted flags. The
 * sprite and label members are plain pointers that rely on the child list for lifetime, so a child
 * must not be removed without resetting its pointer.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine
{

namespace
{

const Color3B kDisabledGrey{128, 128, 128};
const Color3B kWhite{255, 255, 255};

} // namespace

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage)
{
    return makeAutoreleased<Button>(normalImage, pressedImage, disabledImage);
}

bool Button::init()
{
    return init("", "", "");
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage)
{
    if (!Widget::init())
    {
        return false;
    }
    loadTextures(normalImage, pressedImage, disabledImage);
    setTouchEnabled(true);
    return true;
}

// Drops a size set earlier, since the rectangle is taken from the new normal picture.
void Button::loadTextures(const std::string& normalImage, const std::string& pressedImage,
                          const std::string& disabledImage)
{
    m_normalImage = normalImage;
    m_normal = replaceSprite(m_normal, normalImage);
    m_pressed = replaceSprite(m_pressed, pressedImage);
    m_disabled = replaceSprite(m_disabled, disabledImage);
    // The base version is called because the override would also centre the children, which is
    // done once below. A 200 by 80 picture gives that size and a centre of (100, 40).
    Widget::setContentSize(m_normal ? m_normal->getContentSize() : Size());
    centreChildren();
    updateLook();
}

const std::string& Button::getNormalImage() const
{
    return m_normalImage;
}

// The label is made on the first call and reused later with a new string, size and colour. If
// making it fails, m_title stays null and the next call tries again.
void Button::setTitleText(const std::string& text, const std::string& fontFile, float fontSize, const Color3B& color)
{
    if (!m_title)
    {
        m_title = Label::createWithTTF(text, fontFile, fontSize);
        if (!m_title)
        {
            return;
        }
        addChild(m_title, 1);
    }
    else
    {
        m_title->setString(text);
        m_title->setFontSize(fontSize);
    }
    m_title->setTextColor({color.r, color.g, color.b, 255});
    centreChildren();
}

Sprite* Button::getShownSprite() const
{
    for (Sprite* sprite : {m_normal, m_pressed, m_disabled})
    {
        if (sprite && sprite->isVisible())
        {
            return sprite;
        }
    }
    return nullptr;
}

void Button::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    centreChildren();
}

void Button::onPressStateChanged()
{
    updateLook();
}

void Button::onEnabledChanged()
{
    updateLook();
}

// The caller must store the result over its old pointer; it is null for an empty name or a failed
// load.
Sprite* Button::replaceSprite(Sprite* old, const std::string& file)
{
    if (old)
    {
        removeChild(old);
    }
    if (file.empty())
    {
        return nullptr;
    }
    Sprite* sprite = Sprite::create(file);
    if (sprite)
    {
        addChild(sprite);
    }
    return sprite;
}

// Exactly one picture shows: disabled over pressed over normal, each falling back to the normal
// picture with a grey tint or a zoom when the button has no picture of its own for the state.
void Button::updateLook()
{
    const bool disabled = !isEnabled();
    const bool pressed = !disabled && isHighlighted();
    Sprite* shown = m_normal;
    if (disabled && m_disabled)
    {
        shown = m_disabled;
    }
    else if (pressed && m_pressed)
    {
        shown = m_pressed;
    }
    for (Sprite* sprite : {m_normal, m_pressed, m_disabled})
    {
        if (sprite)
        {
            sprite->setVisible(sprite == shown);
        }
    }
    if (m_normal)
    {
        // With no pressed picture, pressing gives scale 1.1 and releasing gives 1.0 again. Scale
        // and tint are both written on each pass so that neither outlives its state.
        m_normal->setScale(pressed && !m_pressed ? kPressedZoom : 1.0f);
        m_normal->setColor(disabled && !m_disabled ? kDisabledGrey : kWhite);
    }
}

void Button::centreChildren()
{
    const Size& size = getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    for (Node* child : {static_cast<Node*>(m_normal), static_cast<Node*>(m_pressed), static_cast<Node*>(m_disabled),
                        static_cast<Node*>(m_title)})
    {
        if (child)
        {
            child->setPosition(centre);
        }
    }
}

} // namespace engine
