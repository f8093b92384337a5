/*
 * Passes one frame's input to the engine through the director's event dispatcher. Queued fingers,
 * back keys and pause toggles are drained from the mapper and sent in the order they happened,
 * while the tilt goes separately as an acceleration vector built from a single number.
 */
#include "host/desktop/InputDelivery.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "host/desktop/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace host
{

void deliverInput(InputMapper& input)
{
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // takeEvents empties the mapper's queue and hands over the list, so input queued while these
    // events are being dispatched waits for the next call.
    for (const InputMapper::Event& event : input.takeEvents())
    {
        switch (event.kind)
        {
        case InputMapper::Event::Kind::Touch:
        {
            const InputMapper::Touch& t = event.touch;
            switch (t.phase)
            {
            case InputMapper::Touch::Phase::Began:
                dispatcher->dispatchTouchBegan(t.id, t.point);
                break;
            case InputMapper::Touch::Phase::Moved:
                dispatcher->dispatchTouchMoved(t.id, t.point);
                break;
            case InputMapper::Touch::Phase::Ended:
                dispatcher->dispatchTouchEnded(t.id, t.point);
                break;
            case InputMapper::Touch::Phase::Cancelled:
                dispatcher->dispatchTouchCancelled(t.id, t.point);
                break;
            }
            break;
        }
        case InputMapper::Event::Kind::BackKey:
            // The mapper reports the back key once, with no separate press and release, so both
            // halves are sent here together.
            dispatcher->dispatchKey(engine::KeyCode::Back, true);
            dispatcher->dispatchKey(engine::KeyCode::Back, false);
            break;
        case InputMapper::Event::Kind::TogglePause:
        {
            // The state is asked for at each toggle, so two toggles in one frame cancel out.
            engine::Director* director = engine::Director::getInstance();
            if (director->isPaused())
            {
                director->resume();
            }
            else
            {
                director->pause();
            }
            break;
        }
        }
    }
}

void deliverTilt(float tiltX)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Acceleration acceleration;
    // A NaN would pass through std::clamp, so anything not finite becomes a level 0 first. As an
    // example, 0.6 gives x = 0.6 and z = -0.8.
    acceleration.x = std::isfinite(tiltX) ? std::clamp(static_cast<double>(tiltX), -1.0, 1.0) : 0.0;
    acceleration.y = 0.0;
    // The rest of gravity lies along the screen's normal, so the vector stays 1 g long.
    acceleration.z = -std::sqrt(std::max(0.0, 1.0 - acceleration.x * acceleration.x));
    // Time is counted in frames, not read from a clock: 120 frames at an interval of 1/60 s give 2
    // s.
    acceleration.timestamp = static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval();
    director->getEventDispatcher()->dispatchAcceleration(acceleration);
}

} // namespace host
