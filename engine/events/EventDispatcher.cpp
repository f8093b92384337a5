/*
 * Keeps the registered listeners in one list, has rankListeners put them in order for each kind of
 * event, and walks that order for a new touch, a key or a tilt reading until the event is stopped.
 * A ranked order is kept until a change drops it, and a dispatch holds its own reference, so
 * callbacks may add or remove listeners in the middle of a walk; the loops check each listener
 * again before calling it. A new touch builds a record of the listeners that claimed it, and the
 * finger's later events go to those alone, with no ranking.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/ListenerRanking.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine
{

// A finger that is down, owned by m_touches under its id. The claimants are retained, so one that
// is unregistered during the touch stays valid until the record goes; finishTouch skips it.
struct EventDispatcher::ActiveTouch
{
    explicit ActiveTouch(int id, const Vec2& location) : touch(id, location) {}
    Touch touch;
    // The listeners that claimed it, in the order they were asked.
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
};

namespace
{

// The enum counts up from 0, so its values index m_orders directly; a new type also needs
// kTypeCount raised.
size_t indexOf(EventListener::Type type)
{
    return static_cast<size_t>(type);
}

// Touches reach only what can be seen; keys and the tilt reach hidden nodes too.
bool needsVisible(EventListener::Type type)
{
    return type == EventListener::Type::TouchOneByOne;
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // A listener may outlive the dispatcher through other references, so its m_dispatcher must be
    // cleared, or a later setEnabled would call into a destroyed object.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node)
    {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!listener || priority == 0)
    {
        log("EventDispatcher: a fixed-priority listener needs a listener and a priority other than 0");
        return;
    }
    registerListener(listener, nullptr, priority);
}

void EventDispatcher::registerListener(EventListener* listener, Node* node, int fixedPriority)
{
    // A listener has room for one node, one priority and one dispatcher, so a second registration
    // would overwrite the first and leave the first node's count too high.
    if (listener->m_dispatcher)
    {
        log("EventDispatcher: the listener is already registered; create another one");
        return;
    }
    listener->m_node = node;
    if (node != nullptr)
    {
        // Paired with the decrement in unregister; the two must stay in balance.
        ++node->m_sceneGraphListeners;
    }
    listener->m_fixedPriority = fixedPriority;
    listener->m_dispatcher = this;
    m_listeners.emplace_back(listener);
    markOrderDirty();
}

// Detaches the listener but leaves taking it out of m_listeners to the caller. Clearing
// m_dispatcher is what makes a dispatch that still walks an older order pass it over.
void EventDispatcher::unregister(EventListener* listener, bool nodeAlive)
{
    if (nodeAlive && listener->m_node != nullptr)
    {
        --listener->m_node->m_sceneGraphListeners;
    }
    listener->m_dispatcher = nullptr;
    listener->m_node = nullptr;
    markOrderDirty();
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || listener->m_dispatcher != this)
    {
        return;
    }
    // The list may hold the last reference, so this one keeps the listener alive until the
    // function returns.
    const RefPtr<EventListener> keep(listener);
    unregister(listener);
    std::erase_if(m_listeners, [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node)
    {
        return;
    }
    // Every node is cleaned up on its way out, most with no listener at all: those cost a scan.
    if (std::any_of(m_listeners.begin(), m_listeners.end(),
                    [node](const RefPtr<EventListener>& l) { return l->m_node == node; }))
    {
        // Splitting front to back leaves the remaining listeners in their order of registration.
        std::vector<RefPtr<EventListener>> kept;
        std::vector<RefPtr<EventListener>> removed;
        for (auto& listener : m_listeners)
        {
            (listener->m_node == node ? removed : kept).push_back(listener);
        }
        for (auto& listener : removed)
        {
            unregister(listener.get());
        }
        m_listeners.swap(kept);
    }
    if (recursive)
    {
        // The descendants are searched even when the node itself has no listener.
        for (Node* child : node->getChildren())
        {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<RefPtr<EventListener>> removed;
    removed.swap(m_listeners);
    // Everything goes, also at exit, when the nodes of the listeners may be gone already: their
    // counts are left as they are (a node that lives on then only asks for new orders more often).
    for (auto& listener : removed)
    {
        unregister(listener.get(), false);
    }
    // Touches in progress end without a cancelled callback: their claimants are unregistered by
    // now and would be skipped anyway.
    m_touches.clear();
}

size_t EventDispatcher::getListenerCount() const
{
    return m_listeners.size();
}

void EventDispatcher::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    if (!enabled)
    {
        // Whoever holds a finger must hear that it is gone, or a button stays pressed.
        std::vector<int> ids;
        // The ids are copied first because finishTouch erases entries and its callbacks may change
        // the table, which would break an iterator held across the calls.
        for (const auto& entry : m_touches)
        {
            ids.push_back(entry.first);
        }
        for (int id : ids)
        {
            // An earlier cancel callback may have ended this finger already, so each id is looked
            // up again.
            const auto it = m_touches.find(id);
            if (it != m_touches.end())
            {
                finishTouch(id, it->second->touch.getLocation(), TouchPhase::Cancelled);
            }
        }
    }
    m_enabled = enabled;
}

bool EventDispatcher::isEnabled() const
{
    return m_enabled;
}

void EventDispatcher::setRunningScene(const Scene* scene)
{
    // No order needs dropping here: listenersInOrder compares the scene an order was built for and
    // ranks again on a mismatch.
    m_runningScene = scene;
}

// Returns the kept order, ranking again only when it was dropped or built for another scene.
// Sharing it lets a caller go on reading its order after a callback has caused a new one.
std::shared_ptr<const EventDispatcher::Order> EventDispatcher::listenersInOrder(EventListener::Type type)
{
    KeptOrder& kept = m_orders[indexOf(type)];
    const Scene* scene = m_runningScene;
    if (!kept.listeners || kept.scene != scene)
    {
        kept.listeners = std::make_shared<const Order>(rankListeners(m_listeners, type, needsVisible(type), scene));
        kept.scene = scene;
    }
    return kept.listeners;
}

std::vector<RefPtr<EventListener>> EventDispatcher::getListenersInOrder(EventListener::Type type)
{
    return *listenersInOrder(type);
}

// Only drops the orders; the ranking waits for the next event. Ten listeners registered in a row
// followed by one key cost a single keyboard ranking.
void EventDispatcher::markOrderDirty()
{
    for (KeptOrder& kept : m_orders)
    {
        kept.listeners.reset();
    }
}

void EventDispatcher::markVisibleOrderDirty()
{
    for (size_t i = 0; i < m_orders.size(); ++i)
    {
        // Must follow the same rule that listenersInOrder passes to rankListeners, or an order
        // that depends on visibility would be kept too long.
        if (needsVisible(static_cast<EventListener::Type>(i)))
        {
            m_orders[i].listeners.reset();
        }
    }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location)
{
    if (!m_enabled)
    {
        return;
    }
    if (const auto old = m_touches.find(id); old != m_touches.end())
    {
        finishTouch(id, old->second->touch.getLocation(), TouchPhase::Cancelled);
    }
    auto active = std::make_unique<ActiveTouch>(id, location);
    // The record has its own allocation, so its address holds when finishTouch moves it out of the
    // table.
    ActiveTouch& touch = *active;
    m_touches[id] = std::move(active);

    Event event(Event::Type::Touch);
    const auto order = listenersInOrder(EventListener::Type::TouchOneByOne);
    for (const auto& listener : *order)
    {
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        // The order may still list listeners that an earlier callback removed or disabled, and
        // calling an empty std::function would throw.
        if (!touchListener->m_dispatcher || !touchListener->m_enabled || !touchListener->onTouchBegan)
        {
            continue;
        }
        const bool claimed = touchListener->onTouchBegan(&touch.touch, &event);
        // The callback may have lifted every finger (disabling input) or ended this touch.
        const auto current = m_touches.find(id);
        // The same id may by now belong to a newer touch begun inside the callback, so the record
        // is compared as well.
        if (current == m_touches.end() || current->second.get() != &touch)
        {
            return;
        }
        if (claimed)
        {
            // Stored at once, so that if a later listener's callback cancels the touch, this
            // claimant hears of it.
            touch.claimants.emplace_back(touchListener);
            if (touchListener->isSwallowTouches())
            {
                break;
            }
        }
        // Stopping ends the walk even when this listener claimed nothing, while a claim without
        // swallowing lets it go on.
        if (event.isStopped())
        {
            break;
        }
    }
    if (touch.claimants.empty())
    {
        // Nobody wants it: later events of this finger have nowhere to go.
        m_touches.erase(id);
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location)
{
    if (m_enabled)
    {
        finishTouch(id, location, TouchPhase::Moved);
    }
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location)
{
    if (m_enabled)
    {
        finishTouch(id, location, TouchPhase::Ended);
    }
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location)
{
    if (m_enabled)
    {
        finishTouch(id, location, TouchPhase::Cancelled);
    }
}

// Passes a move, an end or a cancel to the finger's claimants. Visibility is not asked again, so a
// claimant whose node was hidden after the touch began still hears the rest of it.
void EventDispatcher::finishTouch(int id, const Vec2& location, TouchPhase phase)
{
    const auto it = m_touches.find(id);
    if (it == m_touches.end())
    {
        return;
    }
    // Ended and cancelled touches leave the table before the callbacks, which may start new
    // touches; the record stays alive here until they are done.
    std::unique_ptr<ActiveTouch> finished;
    // Read before the move below empties it->second.
    ActiveTouch* touch = it->second.get();
    if (phase != TouchPhase::Moved)
    {
        finished = std::move(it->second);
        m_touches.erase(it);
    }
    touch->touch.moveTo(location);

    Event event(Event::Type::Touch);
    // A callback may end the touch during a move, which destroys the record and its list; the copy
    // outlives them.
    const auto claimants = touch->claimants;
    for (const auto& listener : claimants)
    {
        if (!listener->m_dispatcher || !listener->m_enabled)
        {
            continue;
        }
        const auto& callback = phase == TouchPhase::Moved   ? listener->onTouchMoved
                               : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                            : listener->onTouchCancelled;
        if (callback)
        {
            callback(&touch->touch, &event);
        }
        // When the id has left the table during a move, `touch` points to a destroyed record and
        // must not be used again.
        if (phase == TouchPhase::Moved && !m_touches.count(id))
        {
            return;
        }
        if (event.isStopped())
        {
            break;
        }
    }
}

size_t EventDispatcher::getActiveTouchCount() const
{
    return m_touches.size();
}

// A key has no claimants: press and release are each walked from the top, so a listener may hear
// one without the other.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed)
{
    if (!m_enabled)
    {
        return;
    }
    Event event(Event::Type::Keyboard);
    const auto order = listenersInOrder(EventListener::Type::Keyboard);
    for (const auto& listener : *order)
    {
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
        if (!keyboard->m_dispatcher || !keyboard->m_enabled)
        {
            continue;
        }
        const auto& callback = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (callback)
        {
            callback(key, &event);
        }
        if (event.isStopped())
        {
            break;
        }
    }
}

// Walks like dispatchKey. If a listener with fixed priority -1 stops the event, no scene-graph
// listener hears that reading.
void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration)
{
    if (!m_enabled)
    {
        return;
    }
    Event event(Event::Type::Acceleration);
    const auto order = listenersInOrder(EventListener::Type::Acceleration);
    for (const auto& listener : *order)
    {
        auto* tilt = static_cast<EventListenerAcceleration*>(listener.get());
        if (!tilt->m_dispatcher || !tilt->m_enabled)
        {
            continue;
        }
        if (tilt->onAccelerationEvent)
        {
            tilt->onAccelerationEvent(acceleration, &event);
        }
        if (event.isStopped())
        {
            break;
        }
    }
}

} // namespace engine
