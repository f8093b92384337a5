/*
 * Pairs a callback with an enabled and a selected flag, and runs it on activate only while
 * enabled. The selected flag is set from outside, but disabling the item clears it here.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace engine
{

MenuItem* MenuItem::create(Callback callback)
{
    return makeAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init()
{
    return init(nullptr);
}

bool MenuItem::init(Callback callback)
{
    if (!Node::init())
    {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(callback);
    return true;
}

void MenuItem::setCallback(Callback callback)
{
    m_callback = std::move(callback);
}

void MenuItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    m_enabled = enabled;
    // A disabled item must not stay selected; the virtual call lets a subclass undo its highlight
    // before onEnabledChanged runs.
    if (!enabled && m_selected)
    {
        unselected();
    }
    onEnabledChanged();
}

bool MenuItem::isEnabled() const
{
    return m_enabled;
}

bool MenuItem::isSelected() const
{
    return m_selected;
}

void MenuItem::selected()
{
    m_selected = true;
}

void MenuItem::unselected()
{
    m_selected = false;
}

void MenuItem::activate()
{
    if (m_enabled && m_callback)
    {
        // The callback may remove this item (or replace the whole scene).
        RefPtr<MenuItem> self(this);
        // A copy is run because the callback may call setCallback, which would replace the
        // function object while it executes.
        auto callback = m_callback;
        callback(this);
    }
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const
{
    const Size& size = getContentSize();
    // The point is brought into the item's own space, so the rectangle starts at (0, 0) wherever
    // the item is placed.
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

void MenuItem::onEnabledChanged() {}

} // namespace engine
