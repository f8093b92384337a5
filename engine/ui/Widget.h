#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine
{

class Event;
class Touch;

// The base of the touchable UI pieces (buttons, image views, texts, panels, the page view, the
// scroll view and the slider). A widget hears one touch at a time through a swallowing listener
// with scene-graph priority, so the topmost widget under a finger takes it, and reports it to
// its touch callback as the four event types below.
//
// A touch starts only inside the widget's own rectangle (0, 0, content width, content height in
// node space), inside every clipping ancestor (a scroll view or page view shows only its view
// rectangle), and only while the widget is touch-enabled, enabled and visible with all its
// ancestors. Moving out of the rectangle keeps the touch (the widget stops looking pressed);
// lifting the finger inside gives Ended, outside gives Canceled. One finger at a time: while a
// widget is held, a second finger on it is not taken.
//
// Inside a scrolling container the touch is shared: the widget reports every phase to the
// nearest scrolling ancestor as well, and when that ancestor decides the finger is dragging it,
// the widget's touch ends there with Canceled, so a tap on a picture in a page view is a tap and
// a swipe over it turns the page.
//
// Owned by the scene graph like any node; main thread only.
class Widget : public Node
{
public:
    // The values are the ones the game's handlers compare with.
    enum class TouchEventType
    {
        Began = 0,
        Moved = 1,
        Ended = 2,
        Canceled = 3,
    };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // One callback; a new one replaces the old (an empty function removes it).
    void addTouchEventListener(TouchCallback callback);

    // Whether the widget hears touches at all. Off by default for pictures, texts and panels.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    // A disabled widget ignores touches (a touch in progress is cancelled) and shows its
    // disabled look where it has one.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Pressed: a touch that began on the widget is over it now.
    bool isHighlighted() const;
    // Whether a touch claimed by this widget passes on to widgets under it (it does not, by default).
    void setSwallowTouches(bool swallow);

    // Listeners are dropped by clean-up; a widget that joins a scene again gets its own back.
    void onEnter() override;

    // Scrolling containers draw only what lies inside their own rectangle (a clip rectangle in
    // the renderer's queue).
    void visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) override;

    // `worldPoint` in the design space: inside the widget's rectangle and every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // The phases a widget forwards to its scrolling ancestor.
    enum class TouchPhase
    {
        Began,
        Moved,
        Ended,
        Cancelled,
    };

protected:
    // Touch handling in subclasses: call the base to keep the callbacks and the pressed state.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Look changes: the pressed state or the enabled state changed.
    virtual void onPressStateChanged();
    virtual void onEnabledChanged();

    // Scrolling containers: whether this widget shares its descendants' touches, and shows only
    // its own rectangle of them.
    virtual bool isScrollingContainer() const;
    // A descendant widget's touch, in each phase; answers true when the container takes the
    // touch over (the descendant then cancels its own part of it).
    virtual bool interceptTouch(TouchPhase phase, Widget* sender, Touch* touch);

    void fireTouchEvent(TouchEventType type);
    void setHighlighted(bool highlighted);
    // Ends the touch in progress with Canceled; later phases of it are ignored here.
    void abandonTouch();
    Widget* scrollingAncestor() const;

private:
    void updateListener();
    bool forward(TouchPhase phase, Touch* touch);

    TouchCallback m_touchCallback;
    RefPtr<EventListenerTouchOneByOne> m_listener;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_swallow = true;
    // A claimed touch is in progress, and it is still this widget's (not taken by a container).
    bool m_touching = false;
    bool m_touchOwned = false;
};

} // namespace engine
