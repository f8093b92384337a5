#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Acceleration.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"

#include <map>
#include <memory>
#include <vector>

namespace engine
{

class Node;
class Touch;

// Delivers the host's input to listeners. One instance, owned by the Director; main thread only.
// The host calls the dispatch functions as input arrives, before the frame's `mainLoop`.
//
// Order: fixed-priority listeners below 0 (lowest first), then scene-graph listeners, then
// fixed-priority listeners above 0. Scene-graph listeners are asked topmost first: higher
// global z-order first, then the node drawn later (a child over its parent, a later sibling over
// an earlier one, negative-z children under their parent). A scene-graph listener is asked only
// when its node is running and reached from the running scene; for touches its node and every
// ancestor must also be visible. So nodes of a scene pushed under another, nodes of a scene that
// has left, and hidden nodes hear nothing.
//
// Touches: each finger (by id) is routed on its own, so two fingers held on two listeners each
// reach only the listener that claimed them. Locations are design points. A began for an id
// already down cancels the old touch first; moved/ended/cancelled for an unknown id are ignored.
//
// Safety: listeners may be added or removed, and nodes removed, from inside any callback. A
// listener removed during a dispatch is not called again; one added during a dispatch hears
// from the next event on.
//
// `setEnabled(false)` blocks all input (while a transition runs, say): touches in progress are
// cancelled to the listeners that hold them, and everything is ignored until re-enabled.
class EventDispatcher
{
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (that is where scene-graph listeners sit); 0 is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    // Every listener bound to `node` (and to its descendants when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Touch input by finger id and design point.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    // Fingers currently down.
    size_t getActiveTouchCount() const;

    void dispatchKey(KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);

private:
    struct ActiveTouch;
    enum class TouchPhase
    {
        Moved,
        Ended,
        Cancelled,
    };

    // The registered, enabled listeners of a type that may hear an event now, in order.
    std::vector<RefPtr<EventListener>> listenersInOrder(EventListener::Type type, bool needVisible) const;
    void finishTouch(int id, const Vec2& location, TouchPhase phase);
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListener>> m_listeners;
    std::map<int, std::unique_ptr<ActiveTouch>> m_touches;
    unsigned long long m_nextSerial = 1;
    bool m_enabled = true;
};

} // namespace engine
