/*
 * Keeps one flat list of listeners and brings touches, keys and tilt readings to them. Each
 * dispatch walks its own ordered copy from listenersInOrder, so callbacks may add or remove
 * listeners meanwhile; the m_registered flag tells which entries of the copy have been removed. A
 * new touch is offered down that order, and the listeners that claim it are recorded in m_touches
 * under the finger's id. Later events of the finger skip the ordering and go through finishTouch
 * to those claimants alone.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventListenerAcceleration.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine
{

// The record of one finger. The table holds it by unique_ptr, so its address, and that of the
// Touch given to callbacks, stays the same when finishTouch moves it out of the table.
struct EventDispatcher::ActiveTouch
{
    explicit ActiveTouch(int id, const Vec2& location) : touch(id, location) {}
    Touch touch;
    // The listeners that claimed it, in the order they were asked.
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
};

namespace
{

// Draw order of every node reached from `node`: larger is drawn later (on top).
void rankNodes(const Node* node, bool needVisible, std::unordered_map<const Node*, size_t>& ranks)
{
    // A hidden node leaves its whole subtree without ranks, and listenersInOrder drops listeners
    // whose node has none.
    if (needVisible && !node->isVisible())
    {
        return;
    }
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z order: the loop stops at the first one that
    // is not negative. A parent with children at -1 and 0 ranks the first child 0, itself 1 and
    // the second child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    {
        rankNodes(children[i], needVisible, ranks);
    }
    // The map's size before the insertion is the next free rank.
    ranks.emplace(node, ranks.size());
    for (; i < children.size(); ++i)
    {
        rankNodes(children[i], needVisible, ranks);
    }
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node)
    {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    // Node, priority and serial are stored in the listener itself, so a second registration would
    // overwrite the first.
    if (listener->m_registered)
    {
        log("EventDispatcher: the listener is already registered; create another one");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registered = true;
    listener->m_serial = m_nextSerial++;
    m_listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    // Zero is refused because the order splits fixed priorities by sign, before or after the scene
    // graph, and 0 is the value scene-graph listeners carry.
    if (!listener || priority == 0)
    {
        log("EventDispatcher: a fixed-priority listener needs a listener and a priority other than 0");
        return;
    }
    if (listener->m_registered)
    {
        log("EventDispatcher: the listener is already registered; create another one");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_registered = true;
    listener->m_serial = m_nextSerial++;
    m_listeners.emplace_back(listener);
}

// Marks the listener only; the callers take it out of m_listeners. A dispatch already under way
// sees the cleared flag and skips it, and the listener may be registered again later.
void EventDispatcher::unregister(EventListener* listener)
{
    listener->m_registered = false;
    listener->m_node = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->m_registered)
    {
        return;
    }
    // Without this reference, the erase could destroy the listener, and whatever its callbacks
    // hold, while m_listeners is being changed.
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
    // Sorting into two lists keeps the order of those that stay, and holds the removed ones alive
    // until the member list is complete again.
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
    if (recursive)
    {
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
    for (auto& listener : removed)
    {
        unregister(listener.get());
    }
    // No cancelled callbacks are sent: the claimants have just been unregistered, and finishTouch
    // would skip them.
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
        // The ids are copied first because finishTouch erases from the table. A callback may end
        // other touches too, so each id is looked up again before use.
        for (const auto& entry : m_touches)
        {
            ids.push_back(entry.first);
        }
        for (int id : ids)
        {
            const auto it = m_touches.find(id);
            if (it != m_touches.end())
            {
                finishTouch(id, it->second->touch.getLocation(), TouchPhase::Cancelled);
            }
        }
    }
    // Set last, so the cancelled callbacks above still find the dispatcher enabled.
    m_enabled = enabled;
}

bool EventDispatcher::isEnabled() const
{
    return m_enabled;
}

// Builds the calling order: negative priorities, then scene-graph listeners from the top node
// down, then positive priorities. Fixed priorities 3, -1 and -5 with one scene-graph listener give
// -5, -1, the scene-graph one, 3. Callers must still check each entry before calling it, as
// earlier callbacks can change its state.
std::vector<RefPtr<EventListener>> EventDispatcher::listenersInOrder(EventListener::Type type, bool needVisible) const
{
    std::vector<RefPtr<EventListener>> before;
    std::vector<RefPtr<EventListener>> sceneGraph;
    std::vector<RefPtr<EventListener>> after;
    for (const auto& listener : m_listeners)
    {
        if (listener->m_type != type || !listener->m_enabled)
        {
            continue;
        }
        if (listener->m_node)
        {
            sceneGraph.push_back(listener);
        }
        else
        {
            (listener->m_fixedPriority < 0 ? before : after).push_back(listener);
        }
    }
    // std::sort does not keep equal elements in order, so the serial makes ties follow
    // registration.
    const auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b)
    {
        return a->m_fixedPriority != b->m_fixedPriority ? a->m_fixedPriority < b->m_fixedPriority
                                                        : a->m_serial < b->m_serial;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    std::vector<RefPtr<EventListener>> ordered = std::move(before);
    if (!sceneGraph.empty())
    {
        std::unordered_map<const Node*, size_t> ranks;
        // Without a running scene the ranks stay empty and all scene-graph listeners are left out;
        // so are those on nodes the running scene does not reach, such as nodes of a scene stacked
        // below it.
        if (const Scene* scene = Director::getInstance()->getRunningScene())
        {
            rankNodes(scene, needVisible, ranks);
        }
        // Must come before the sort, whose ranks.at would throw for a node without a rank.
        std::erase_if(sceneGraph, [&ranks](const RefPtr<EventListener>& l)
                      { return !l->m_node->isRunning() || ranks.count(l->m_node) == 0; });
        std::sort(sceneGraph.begin(), sceneGraph.end(),
                  [&ranks](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b)
                  {
                      // Global z order decides first, then the draw rank, both from high to low,
                      // so the node drawn on top is asked first. Listeners on the same node go in
                      // order of registration.
                      const float za = a->m_node->getGlobalZOrder();
                      const float zb = b->m_node->getGlobalZOrder();
                      if (za != zb)
                      {
                          return za > zb;
                      }
                      const size_t ra = ranks.at(a->m_node);
                      const size_t rb = ranks.at(b->m_node);
                      return ra != rb ? ra > rb : a->m_serial < b->m_serial;
                  });
        ordered.insert(ordered.end(), sceneGraph.begin(), sceneGraph.end());
    }
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location)
{
    if (!m_enabled)
    {
        return;
    }
    // A finger that begins again without having ended has its old touch cancelled at its last
    // known place, so the old claimants are not left holding it.
    if (const auto old = m_touches.find(id); old != m_touches.end())
    {
        finishTouch(id, old->second->touch.getLocation(), TouchPhase::Cancelled);
    }
    auto active = std::make_unique<ActiveTouch>(id, location);
    ActiveTouch& touch = *active;
    // Entered before anyone is asked, so a callback that disables input finds this touch in the
    // table and cancels it for those who have claimed it so far.
    m_touches[id] = std::move(active);

    Event event(Event::Type::Touch);
    for (const auto& listener : listenersInOrder(EventListener::Type::TouchOneByOne, true))
    {
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!touchListener->m_registered || !touchListener->m_enabled || !touchListener->onTouchBegan)
        {
            continue;
        }
        event.setCurrentTarget(touchListener->m_node);
        const bool claimed = touchListener->onTouchBegan(&touch.touch, &event);
        // The callback may have lifted every finger (disabling input) or ended this touch.
        const auto current = m_touches.find(id);
        // The address is compared as well as the id, because the callback may have begun a new
        // touch with the same id.
        if (current == m_touches.end() || current->second.get() != &touch)
        {
            return;
        }
        if (claimed)
        {
            touch.claimants.emplace_back(touchListener);
            // A claim alone does not end the search, so several listeners can hold one finger: if
            // A claims without swallowing and B claims and swallows, both are recorded and those
            // after B are not asked.
            if (touchListener->isSwallowTouches())
            {
                break;
            }
        }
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

// Serves moves as well as ends and cancels. A finger that nobody claimed has no record, so its
// later events stop at the lookup.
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
    ActiveTouch* touch = it->second.get();
    if (phase != TouchPhase::Moved)
    {
        finished = std::move(it->second);
        m_touches.erase(it);
    }
    // Done once before the callbacks, so all claimants see the same position.
    touch->touch.moveTo(location);

    Event event(Event::Type::Touch);
    // A copy, because a callback during a move can end this touch and destroy the record together
    // with its list; the copy also keeps the listeners alive while they are called.
    const auto claimants = touch->claimants;
    for (const auto& listener : claimants)
    {
        if (!listener->m_registered || !listener->m_enabled)
        {
            continue;
        }
        event.setCurrentTarget(listener->m_node);
        const auto& callback = phase == TouchPhase::Moved   ? listener->onTouchMoved
                               : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                            : listener->onTouchCancelled;
        if (callback)
        {
            callback(&touch->touch, &event);
        }
        // After a move nothing here owns the record, so once it has left the table the touch
        // pointer must not be used again. For the other phases the local owner keeps it alive.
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

// Passes false for visibility, so listeners on hidden nodes still get keys, provided the node is
// running and belongs to the running scene.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed)
{
    if (!m_enabled)
    {
        return;
    }
    Event event(Event::Type::Keyboard);
    for (const auto& listener : listenersInOrder(EventListener::Type::Keyboard, false))
    {
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
        // An earlier callback of this same key may have removed or disabled this listener since
        // the order was built.
        if (!keyboard->m_registered || !keyboard->m_enabled)
        {
            continue;
        }
        event.setCurrentTarget(keyboard->m_node);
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

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration)
{
    if (!m_enabled)
    {
        return;
    }
    Event event(Event::Type::Acceleration);
    // As with keys, hidden nodes are included; each reading is ordered afresh, so changes to the
    // scene or to priorities count from the next reading on.
    for (const auto& listener : listenersInOrder(EventListener::Type::Acceleration, false))
    {
        auto* tilt = static_cast<EventListenerAcceleration*>(listener.get());
        if (!tilt->m_registered || !tilt->m_enabled)
        {
            continue;
        }
        event.setCurrentTarget(tilt->m_node);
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
