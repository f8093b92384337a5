#include "engine/ui/ScrollView.h"

#include "engine/core/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine
{

ScrollView* ScrollView::create()
{
    return makeAutoreleased<ScrollView>();
}

bool ScrollView::init()
{
    if (!Widget::init())
    {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    m_inner = Node::create();
    Node::addChild(m_inner);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    m_inner->setContentSize(size);
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const
{
    return m_inner->getContentSize();
}

Node* ScrollView::getInnerContainer() const
{
    return m_inner;
}

void ScrollView::addChild(Node* child, int localZ, int tag)
{
    m_inner->addChild(child, localZ, tag);
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    m_inner->setPosition(0.0f, std::clamp(position.y, minInnerY(), maxInnerY()));
}

Vec2 ScrollView::getInnerContainerPosition() const
{
    return m_inner->getPosition();
}

void ScrollView::jumpToTop()
{
    setInnerContainerPosition({0.0f, minInnerY()});
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition({0.0f, maxInnerY()});
}

void ScrollView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (m_inner)
    {
        jumpToTop();
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
    {
        return false;
    }
    beginTrack(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    moveTrack(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    endTrack();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    endTrack();
}

bool ScrollView::isScrollingContainer() const
{
    return true;
}

bool ScrollView::interceptTouch(TouchPhase phase, Widget*, Touch* touch)
{
    switch (phase)
    {
    case TouchPhase::Began:
        beginTrack(touch);
        return false;
    case TouchPhase::Moved:
        return moveTrack(touch);
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        return endTrack();
    }
    return false;
}

void ScrollView::beginTrack(Touch* touch)
{
    m_tracking = true;
    m_dragging = false;
    m_trackStartY = convertToNodeSpace(touch->getLocation()).y;
    m_innerStartY = m_inner->getPositionY();
}

bool ScrollView::moveTrack(Touch* touch)
{
    if (!m_tracking)
    {
        return false;
    }
    const float distance = convertToNodeSpace(touch->getLocation()).y - m_trackStartY;
    if (!m_dragging && std::fabs(distance) >= kDragStartPoints)
    {
        m_dragging = true;
    }
    if (m_dragging)
    {
        setInnerContainerPosition({0.0f, m_innerStartY + distance});
    }
    return m_dragging;
}

bool ScrollView::endTrack()
{
    const bool wasDragging = m_tracking && m_dragging;
    m_tracking = false;
    m_dragging = false;
    return wasDragging;
}

// With the top edges together the inner area sits lowest; with the bottom edges together it
// sits highest. An inner area shorter than the view stays top-aligned.
float ScrollView::minInnerY() const
{
    return getContentSize().height - m_inner->getContentSize().height;
}

float ScrollView::maxInnerY() const
{
    return std::max(0.0f, minInnerY());
}

} // namespace engine
