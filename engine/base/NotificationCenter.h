#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Ref;

// Named broadcasts inside the process: observers register a callback for a name and a target
// (any pointer that identifies them, usually `this`), and `postNotification` calls every
// callback registered for that name, in the order they were added, with the posted object.
// Process-wide; main thread only.
//
// A target registering the same name twice keeps the first registration. Observers may be
// added or removed from inside a callback: one removed is not called afterwards, one added
// hears from the next post on. A target must remove itself before it dies; a node registered
// as its own target is removed by its clean-up and, at the latest, when it is destroyed.
class NotificationCenter
{
public:
    using Callback = std::function<void(Ref* object)>;

    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot). Without a live
    // one, `getInstance` answers a stand-in that takes no observer, so its posts reach nobody.
    static void createInstance();
    static NotificationCenter* getInstance();
    static void destroyInstance();

    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    // Every observer of every target (the Director's reset uses it).
    void removeAllObservers();
    // Returns how many observers were called.
    size_t postNotification(const std::string& name, Ref* object = nullptr);
    size_t getObserverCount() const;

private:
    struct StandIn
    {
    };
    NotificationCenter() = default;
    explicit NotificationCenter(StandIn);

    struct Observer
    {
        const void* target = nullptr;
        std::string name;
        Callback callback;
        bool alive = true;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
    bool m_standIn = false;
};

} // namespace engine
