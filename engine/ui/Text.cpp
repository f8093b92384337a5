/*
 * Wraps a label in a widget and keeps the widget's rectangle in step with the text. A new string
 * or font size goes to the label first and then through `fitToLabel`, which copies the label's
 * size and, by way of `setContentSize`, centres the label again.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace engine
{

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize)
{
    return makeAutoreleased<Text>(text, fontFile, fontSize);
}

bool Text::init()
{
    return init("", "", 20.0f);
}

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize)
{
    if (!Widget::init())
    {
        return false;
    }
    // A font that cannot be opened still gives a label (empty, logged), so the text is kept.
    m_label = Label::createWithTTF(text, fontFile, fontSize);
    if (m_label)
    {
        addChild(m_label);
    }
    fitToLabel();
    return true;
}

void Text::setString(const std::string& text)
{
    if (m_label)
    {
        m_label->setString(text);
        fitToLabel();
    }
}

const std::string& Text::getString() const
{
    // Returned by reference, so the fallback has to be a member; a temporary would be gone before
    // the caller read it.
    return m_label ? m_label->getString() : m_emptyText;
}

void Text::setTextColor(const Color3B& color)
{
    if (m_label)
    {
        m_label->setTextColor({color.r, color.g, color.b, 255});
    }
}

void Text::setFontSize(float fontSize)
{
    if (m_label)
    {
        m_label->setFontSize(fontSize);
        fitToLabel();
    }
}

void Text::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (m_label)
    {
        m_label->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

void Text::fitToLabel()
{
    if (m_label)
    {
        setContentSize(m_label->getContentSize());
    }
}

} // namespace engine
