#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/events/Acceleration.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace engine
{

class Node;
class Scene;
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
// Cost: the order is worked out once and kept, one per kind of event, until something it
// depends on changes: a listener registered, removed, enabled or disabled; a node added, removed
// or given a new local or global z-order; a node entering or leaving; the running scene; and,
// for touches only, a node shown or hidden. Nodes report their changes through `markOrderDirty`
// and `markVisibleOrderDirty`. The tilt, sent every frame, then costs no ranking of the scene
// and no allocation.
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

    // The scene whose listeners hear events with scene-graph priority; the Director sets it
    // whenever its running scene changes (nullptr: none runs, and only fixed-priority listeners
    // hear anything).
    void setRunningScene(const Scene* scene);

    // Touch input by finger id and design point.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    // Fingers currently down.
    size_t getActiveTouchCount() const;

    void dispatchKey(KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);

    // The listeners an event of `type` would reach now, in the order they would be asked.
    std::vector<RefPtr<EventListener>> getListenersInOrder(EventListener::Type type);

    // Something the order of every kind of event depends on has changed (see above).
    void markOrderDirty();
    // A node was shown or hidden: only the touch order depends on that.
    void markVisibleOrderDirty();

private:
    struct ActiveTouch;
    enum class TouchPhase
    {
        Moved,
        Ended,
        Cancelled,
    };

    using Order = std::vector<RefPtr<EventListener>>;
    // The kept order of one kind of event; none until asked for, and dropped on any change, so
    // it never keeps a removed listener alive. A dispatch holds its own reference, so a change
    // made by a callback builds a new order for later events and leaves this one's alone.
    struct KeptOrder
    {
        std::shared_ptr<const Order> listeners;
        const Scene* scene = nullptr;
    };

    // The registered, enabled listeners of a type that may hear an event now, in order.
    std::shared_ptr<const Order> listenersInOrder(EventListener::Type type);
    void registerListener(EventListener* listener, Node* node, int fixedPriority);
    void finishTouch(int id, const Vec2& location, TouchPhase phase);
    // `nodeAlive`: the listener's node may be told it lost a listener.
    void unregister(EventListener* listener, bool nodeAlive = true);

    // In order of registration, which settles ties in the order of dispatch.
    std::vector<RefPtr<EventListener>> m_listeners;
    std::array<KeptOrder, EventListener::kTypeCount> m_orders;
    std::map<int, std::unique_ptr<ActiveTouch>> m_touches;
    bool m_enabled = true;
    const Scene* m_runningScene = nullptr;
};

} // namespace engine
