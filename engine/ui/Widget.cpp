/*
 * Carries a touch from the event dispatcher through a widget to its callback, sharing each phase
 * with the nearest scrolling ancestor on the way. Two flags hold the state: `m_touching` says the
 * listener has claimed a finger, `m_touchOwned` that the widget still reports it. When the
 * ancestor takes over, only the second is cleared, so later phases still reach the container while
 * the widget's callback stays silent. The listener is made on first need and registered again
 * whenever the widget enters a scene without it.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"

namespace engine
{

Widget* Widget::create()
{
    return makeAutoreleased<Widget>();
}

bool Widget::init()
{
    if (!Node::init())
    {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget()
{
    // The listener's functions hold a bare `this`, so it must not stay registered once the widget
    // is gone.
    if (m_listener && m_listener->isRegistered())
    {
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
    }
}

void Widget::addTouchEventListener(TouchCallback callback)
{
    m_touchCallback = std::move(callback);
}

void Widget::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled)
    {
        return;
    }
    m_touchEnabled = enabled;
    if (!enabled)
    {
        // A listener switched off may never hear the end of the touch it holds.
        abandonTouch();
        // Cleared as well, or the widget would refuse every later touch as a second finger.
        m_touching = false;
    }
    updateListener();
}

bool Widget::isTouchEnabled() const
{
    return m_touchEnabled;
}

void Widget::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (!enabled)
    {
        // `m_touching` stays set here: the listener is still on, and the remaining phases go on to
        // the scrolling ancestor until the finger lifts.
        abandonTouch();
    }
    onEnabledChanged();
}

bool Widget::isEnabled() const
{
    return m_enabled;
}

bool Widget::isHighlighted() const
{
    return m_highlighted;
}

void Widget::setSwallowTouches(bool swallow)
{
    m_swallow = swallow;
    if (m_listener)
    {
        m_listener->setSwallowTouches(swallow);
    }
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty)
{
    if (!isVisible() || !isScrollingContainer())
    {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    const Size& size = getContentSize();
    const Rect box = world.apply(Rect(0.0f, 0.0f, size.width, size.height));
    // Pushed before the node's visit and popped after it with the same z order, so the clip
    // brackets what the container and its children draw.
    renderer.pushClipRect(getGlobalZOrder(), box);
    Node::visit(renderer, parentTransform, parentDirty);
    renderer.popClipRect(getGlobalZOrder());
}

void Widget::onEnter()
{
    Node::onEnter();
    updateListener();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    const Size& size = getContentSize();
    if (!Rect(0.0f, 0.0f, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint)))
    {
        return false;
    }
    // A container shows only its own rectangle of what it holds: a child scrolled out of view
    // must not take touches meant for whatever lies there on screen.
    for (const Node* node = getParent(); node; node = node->getParent())
    {
        // Ancestors may be plain nodes, which clip nothing and are passed over.
        const auto* container = dynamic_cast<const Widget*>(node);
        if (container && container->isScrollingContainer())
        {
            const Size& view = container->getContentSize();
            if (!Rect(0.0f, 0.0f, view.width, view.height).containsPoint(container->convertToNodeSpace(worldPoint)))
            {
                return false;
            }
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // One finger at a time: a second one on a widget already held goes to whatever is beneath.
    if (m_touching || !m_enabled || !m_touchEnabled || !hitTest(touch->getLocation()))
    {
        return false;
    }
    m_touching = true;
    m_touchOwned = true;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    // The container may take the touch at once; the callback then gets Began followed by Canceled.
    // The touch is claimed all the same, because its later phases reach the container through this
    // widget.
    if (forward(TouchPhase::Began, touch))
    {
        abandonTouch();
    }
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (!m_touching)
    {
        return;
    }
    // The container is asked first, so the move that turns into a drag is reported as Canceled and
    // not as Moved.
    if (forward(TouchPhase::Moved, touch))
    {
        abandonTouch();
        return;
    }
    if (!m_touchOwned)
    {
        return;
    }
    setHighlighted(hitTest(touch->getLocation()));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    if (!m_touching)
    {
        return;
    }
    // The container hears the end even when it already has the touch, since it needs to finish its
    // own drag.
    const bool taken = forward(TouchPhase::Ended, touch);
    const bool owned = m_touchOwned;
    // Both flags are cleared before the callback runs. A handler that disables the widget then
    // finds no touch in progress, and no Canceled follows the Ended.
    m_touching = false;
    m_touchOwned = false;
    if (!owned)
    {
        return;
    }
    setHighlighted(false);
    fireTouchEvent(!taken && hitTest(touch->getLocation()) ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (!m_touching)
    {
        return;
    }
    // The answer does not matter here: whoever has the touch, the widget can only report Canceled.
    forward(TouchPhase::Cancelled, touch);
    const bool owned = m_touchOwned;
    m_touching = false;
    m_touchOwned = false;
    if (owned)
    {
        setHighlighted(false);
        fireTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onPressStateChanged() {}

void Widget::onEnabledChanged() {}

bool Widget::isScrollingContainer() const
{
    return false;
}

bool Widget::interceptTouch(TouchPhase, Widget*, Touch*)
{
    return false;
}

void Widget::fireTouchEvent(TouchEventType type)
{
    if (m_touchCallback)
    {
        // The handler may drop this widget's last outside reference (removing it from its
        // parent, say); keep it alive until the call is over.
        RefPtr<Widget> self(this);
        // A copy, because the handler may replace the callback while it is running.
        auto callback = m_touchCallback;
        callback(this, type);
    }
}

void Widget::setHighlighted(bool highlighted)
{
    // Moves call this again and again; subclasses are told only when the pressed state flips.
    if (m_highlighted == highlighted)
    {
        return;
    }
    m_highlighted = highlighted;
    onPressStateChanged();
}

void Widget::abandonTouch()
{
    if (!m_touchOwned)
    {
        return;
    }
    // Cleared before the callback, so a handler that calls `setEnabled(false)` does not come back
    // here for a second Canceled.
    m_touchOwned = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

Widget* Widget::scrollingAncestor() const
{
    // Starts at the parent, so a scrolling container never finds itself, only one that it is
    // nested in.
    for (Node* node = getParent(); node; node = node->getParent())
    {
        auto* container = dynamic_cast<Widget*>(node);
        if (container && container->isScrollingContainer())
        {
            return container;
        }
    }
    return nullptr;
}

void Widget::updateListener()
{
    if (!m_touchEnabled)
    {
        if (m_listener)
        {
            // Switched off but kept, so that enabling touches again reuses the same listener and
            // its functions.
            m_listener->setEnabled(false);
        }
        return;
    }
    if (!m_listener)
    {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(m_swallow);
        m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    }
    m_listener->setEnabled(true);
    // Clean-up drops a node's listeners; a widget touch-enabled again afterwards registers anew.
    if (!m_listener->isRegistered())
    {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    }
}

bool Widget::forward(TouchPhase phase, Touch* touch)
{
    Widget* container = scrollingAncestor();
    return container && container->interceptTouch(phase, this, touch);
}

} // namespace engine
