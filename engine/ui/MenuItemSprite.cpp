/*
 * Holds up to three child nodes in one menu item and picks the one to show by switching
 * visibility, not by adding and removing. The setters put a node in place through replace, and
 * they and the selected, unselected and enabled hooks end in updateShown, which works out the
 * choice afresh. A successful init leaves a normal node in place and setNormalImage ignores
 * nullptr, so there is a node to fall back on.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine
{

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    return makeAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback)
{
    return create(normal, selected, nullptr, std::move(callback));
}

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool MenuItemSprite::init()
{
    return false;
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    if (!normal || !MenuItem::init(std::move(callback)))
    {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::setNormalImage(Node* normal)
{
    if (!normal)
    {
        return;
    }
    m_normal = replace(m_normal, normal);
    // The item takes the node's size as it is now. If the node changes size later, passing the
    // same node again refreshes it, since replace leaves that node alone.
    setContentSize(normal->getContentSize());
    updateShown();
}

void MenuItemSprite::setSelectedImage(Node* selected)
{
    m_selectedImage = replace(m_selectedImage, selected);
    updateShown();
}

void MenuItemSprite::setDisabledImage(Node* disabled)
{
    m_disabled = replace(m_disabled, disabled);
    updateShown();
}

Node* MenuItemSprite::getNormalImage() const
{
    return m_normal;
}

Node* MenuItemSprite::getSelectedImage() const
{
    return m_selectedImage;
}

void MenuItemSprite::selected()
{
    // The base goes first so that isSelected gives the new state when updateShown reads it.
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::onEnabledChanged()
{
    updateShown();
}

// The item's nodes sit in its own space from its lower-left corner, whatever anchor they had.
Node* MenuItemSprite::replace(Node* old, Node* replacement)
{
    if (old == replacement)
    {
        return old;
    }
    if (old)
    {
        removeChild(old);
    }
    if (replacement)
    {
        if (replacement->getParent())
        {
            replacement->removeFromParentAndCleanup(false);
        }
        replacement->setAnchorPoint({0.0f, 0.0f});
        replacement->setPosition(0.0f, 0.0f);
        addChild(replacement);
    }
    return replacement;
}

void MenuItemSprite::updateShown()
{
    Node* shown = m_normal;
    // Being disabled wins over being selected: a disabled item without a disabled node shows the
    // normal one, even while it is selected.
    if (!isEnabled() && m_disabled)
    {
        shown = m_disabled;
    }
    else if (isEnabled() && isSelected() && m_selectedImage)
    {
        shown = m_selectedImage;
    }
    for (Node* node : {m_normal, m_selectedImage, m_disabled})
    {
        if (node)
        {
            node->setVisible(node == shown);
        }
    }
}

} // namespace engine
