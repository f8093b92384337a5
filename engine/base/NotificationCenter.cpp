#include "engine/base/NotificationCenter.h"

#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"

#include <algorithm>

namespace engine
{

namespace
{

ServiceSlot<NotificationCenter> g_slot("NotificationCenter");

} // namespace

void NotificationCenter::createInstance()
{
    g_slot.create([] { return new NotificationCenter(); });
}

NotificationCenter* NotificationCenter::getInstance()
{
    return g_slot.get([] { return new NotificationCenter(StandIn{}); });
}

void NotificationCenter::destroyInstance()
{
    delete g_slot.take();
}

NotificationCenter::NotificationCenter(StandIn)
    : m_standIn(true)
{
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback)
{
    if (m_standIn)
    {
        log("NotificationCenter: no centre is alive; \"%s\" is not observed", name.c_str());
        return;
    }
    // A duplicate is judged by target and name together, so one target may observe several names.
    // The newly offered callback is dropped and the first stays in place.
    const bool exists = std::any_of(m_observers.begin(), m_observers.end(),
                                    [&](const auto& o) { return o->alive && o->target == target && o->name == name; });
    if (exists)
    {
        log("NotificationCenter: the target already observes \"%s\"", name.c_str());
        return;
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->name = name;
    observer->callback = std::move(callback);
    m_observers.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name)
{
    std::erase_if(m_observers,
                  [&](const std::shared_ptr<Observer>& o)
                  {
                      if (o->target == target && o->name == name)
                      {
                          // A post in progress may hold this record in its snapshot, where the
                          // erase cannot reach; the flag is what stops the call.
                          o->alive = false;
                          return true;
                      }
                      return false;
                  });
}

void NotificationCenter::removeAllObservers(const void* target)
{
    std::erase_if(m_observers,
                  [&](const std::shared_ptr<Observer>& o)
                  {
                      if (o->target == target)
                      {
                          o->alive = false;
                          return true;
                      }
                      return false;
                  });
}

void NotificationCenter::removeAllObservers()
{
    for (auto& observer : m_observers)
    {
        // Flagged before the list is emptied, so clearing from inside a callback also silences the
        // rest of that post.
        observer->alive = false;
    }
    m_observers.clear();
}

size_t NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // A snapshot: callbacks may add and remove observers.
    const std::vector<std::shared_ptr<Observer>> observers = m_observers;
    size_t called = 0;
    for (const auto& observer : observers)
    {
        if (observer->alive && observer->name == name)
        {
            // The snapshot's shared pointer keeps the function alive even when it removes its own
            // observer while running.
            observer->callback(object);
            ++called;
        }
    }
    return called;
}

size_t NotificationCenter::getObserverCount() const
{
    return m_observers.size();
}

} // namespace engine
