/*
 * Follows one touch and turns it into a drag along the chosen axis, which subclasses receive
 * through the onDrag hooks. Touches on the container itself come through the onTouch methods and
 * those on widgets inside through interceptTouch; both feed beginTrack, moveTrack and endTrack.
 */
#include "engine/ui/ScrollingContainer.h"

#include "engine/events/Touch.h"

#include <cmath>

namespace engine
{

ScrollingContainer::ScrollingContainer(Axis axis) : m_axis(axis) {}

bool ScrollingContainer::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
    {
        return false;
    }
    // Tracking starts only for a touch the base accepted; without it, moveTrack and endTrack
    // report no drag.
    beginTrack(touch);
    return true;
}

void ScrollingContainer::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    moveTrack(touch);
}

void ScrollingContainer::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    endTrack(touch, false);
}

void ScrollingContainer::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    endTrack(touch, true);
}

bool ScrollingContainer::isScrollingContainer() const
{
    return true;
}

bool ScrollingContainer::interceptTouch(TouchPhase phase, Widget*, Touch* touch)
{
    switch (phase)
    {
    case TouchPhase::Began:
        beginTrack(touch);
        // A finger going down is not a drag yet, so the widget inside keeps its touch. Later
        // phases return true once a drag is under way.
        return false;
    case TouchPhase::Moved:
        return moveTrack(touch);
    case TouchPhase::Ended:
        return endTrack(touch, false);
    case TouchPhase::Cancelled:
        return endTrack(touch, true);
    }
    return false;
}

void ScrollingContainer::onDragEnded(float, bool) {}

void ScrollingContainer::beginTrack(Touch* touch)
{
    m_tracking = true;
    m_dragging = false;
    m_trackStart = convertToNodeSpace(touch->getLocation());
    onDragTrackBegan();
}

bool ScrollingContainer::moveTrack(Touch* touch)
{
    if (!m_tracking)
    {
        return false;
    }
    const float distance = distanceAlongAxis(touch);
    // Once started, a drag lasts until the touch ends, even if the finger comes back within the
    // start distance.
    if (!m_dragging && std::fabs(distance) >= kDragStartPoints)
    {
        m_dragging = true;
    }
    if (m_dragging)
    {
        onDragMoved(distance);
    }
    return m_dragging;
}

bool ScrollingContainer::endTrack(Touch* touch, bool cancelled)
{
    // Read before the flags are cleared; they are cleared before the hook runs, so a tap ends
    // without onDragEnded.
    const bool wasDragging = m_tracking && m_dragging;
    m_tracking = false;
    m_dragging = false;
    if (wasDragging)
    {
        onDragEnded(distanceAlongAxis(touch), cancelled);
    }
    return wasDragging;
}

float ScrollingContainer::distanceAlongAxis(Touch* touch) const
{
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    // Signed and in the container's own space: from (300, 200) to (260, 205) gives -40
    // horizontally and 5 vertically.
    return m_axis == Axis::Horizontal ? point.x - m_trackStart.x : point.y - m_trackStart.y;
}

} // namespace engine
