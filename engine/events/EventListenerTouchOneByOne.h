#pragma once

#include "engine/events/EventListener.h"

#include <functional>

namespace engine
{

class Event;
class Touch;

// Hears touches one at a time. `onTouchBegan` answers whether the listener claims the touch;
// only a claimed touch brings it `onTouchMoved` and then `onTouchEnded` or `onTouchCancelled`.
// With swallowing on, a claimed touch is not offered to the listeners after this one.
// A listener with no `onTouchBegan` claims nothing.
class EventListenerTouchOneByOne : public EventListener
{
public:
    static EventListenerTouchOneByOne* create();
    bool init();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    EventListenerTouchOneByOne();

private:
    bool m_swallow = false;
};

} // namespace engine
