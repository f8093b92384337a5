/*
 * Follows one touch at a time from press to release over a set of child items. touchBegan sets
 * m_tracking, the moved and ended handlers act only while it is set, and highlighting goes through
 * select, which keeps m_selected and the item's own state in step. Disabling the menu ends a touch
 * in progress the same way as a cancel.
 */
#include "engine/ui/Menu.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/ui/MenuItem.h"

namespace engine
{

Menu* Menu::create()
{
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items)
{
    return makeAutoreleased<Menu>(items);
}

bool Menu::init()
{
    return init({});
}

bool Menu::init(const std::vector<MenuItem*>& items)
{
    if (!Node::init())
    {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getVisibleSize());
    for (MenuItem* item : items)
    {
        if (item)
        {
            addItem(item);
        }
    }
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    m_listener->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    m_listener->onTouchEnded = [this](Touch* touch, Event*) { touchEnded(touch); };
    m_listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    registerListener();
    return true;
}

void Menu::addItem(MenuItem* item, int localZ, int tag)
{
    if (item)
    {
        addChild(item, localZ, tag == kInvalidTag ? item->getTag() : tag);
    }
}

void Menu::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
    {
        touchCancelled();
    }
}

bool Menu::isEnabled() const
{
    return m_enabled;
}

void Menu::onEnter()
{
    Node::onEnter();
    // Clean-up drops a node's listeners; a menu that comes back gets its own again.
    registerListener();
}

bool Menu::touchBegan(Touch* touch)
{
    // A second finger is refused while the first is tracked, so this menu does not swallow it.
    if (!m_enabled || m_tracking)
    {
        return false;
    }
    MenuItem* item = itemAt(touch->getLocation());
    if (!item)
    {
        return false;
    }
    m_tracking = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    if (m_tracking)
    {
        select(itemAt(touch->getLocation()));
    }
}

void Menu::touchEnded(Touch* touch)
{
    if (!m_tracking)
    {
        return;
    }
    m_tracking = false;
    // The item under the finger now: one disabled or hidden since it was selected does not act.
    RefPtr<MenuItem> chosen = m_selected;
    // Cleared before the callback runs, so the callback finds the menu idle; chosen keeps the item
    // alive once m_selected lets go of it.
    select(nullptr);
    // If the finger lifts over item B while A is still selected, itemAt gives B and neither acts.
    if (chosen && chosen.get() == itemAt(touch->getLocation()))
    {
        chosen->activate();
    }
}

void Menu::touchCancelled()
{
    m_tracking = false;
    select(nullptr);
}

// Searches from the last child back, so the later of two overlapping items wins. A disabled or
// hidden one is passed over and lets the item beneath take the touch.
MenuItem* Menu::itemAt(const Vec2& worldPoint) const
{
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint))
        {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item)
{
    if (item == m_selected.get())
    {
        return;
    }
    if (m_selected)
    {
        m_selected->unselected();
    }
    m_selected = item;
    if (m_selected)
    {
        m_selected->selected();
    }
}

// Called from both init and onEnter, so the isRegistered check keeps the listener from being added
// twice.
void Menu::registerListener()
{
    if (m_listener && !m_listener->isRegistered())
    {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    }
}

} // namespace engine
