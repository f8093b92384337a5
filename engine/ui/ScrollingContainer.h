#pragma once

#include "engine/ui/Widget.h"

namespace engine
{

// The base of the widgets whose content a finger drags along one axis: the page view (sideways)
// and the scroll view (up and down). It follows one finger from the moment it goes down on the
// container or on any widget inside, through the descendants' shared touches as well as its own,
// and decides when that finger is dragging: once it has travelled kDragStartPoints along the
// axis. From then on the container has the touch (a descendant's part of it ends with Canceled)
// and the subclass moves its content; a finger that lifts before that was a tap for whichever
// widget it went down on.
class ScrollingContainer : public Widget
{
public:
    static constexpr float kDragStartPoints = 10.0f;

protected:
    enum class Axis
    {
        Horizontal,
        Vertical,
    };

    explicit ScrollingContainer(Axis axis);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool isScrollingContainer() const override;
    bool interceptTouch(TouchPhase phase, Widget* sender, Touch* touch) override;

    // A finger went down on the container or on a widget inside it.
    virtual void onDragTrackBegan() = 0;
    // The finger is dragging, `distance` points along the axis from where it went down
    // (positive to the right or up, in the container's space).
    virtual void onDragMoved(float distance) = 0;
    // The finger that was dragging lifted `distance` points from where it went down, or its
    // touch was cancelled. By default the content stays where the finger left it.
    virtual void onDragEnded(float distance, bool cancelled);

private:
    void beginTrack(Touch* touch);
    // Answers whether the finger is dragging the content.
    bool moveTrack(Touch* touch);
    // Answers whether the finger had been dragging the content.
    bool endTrack(Touch* touch, bool cancelled);
    float distanceAlongAxis(Touch* touch) const;

    Axis m_axis;
    bool m_tracking = false;
    bool m_dragging = false;
    Vec2 m_trackStart;
};

} // namespace engine
