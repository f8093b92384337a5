#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/Acceleration.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine
{

class Event;
class EventListenerAcceleration;
class EventListenerKeyboard;

// A full-screen group of nodes inside a scene (the game's screens are layers). Its content size
// is the visible size and its lower-left corner sits at its position.
//
// Keys and tilt: after `setKeyboardEnabled(true)` the layer hears key presses and releases
// through its virtual `onKeyPressed` / `onKeyReleased`, and after `setAccelerometerEnabled(true)`
// the tilt readings through `onAcceleration`; both with scene-graph priority, so only while the
// layer is in the running scene. Touches are heard with an EventListenerTouchOneByOne added to
// the dispatcher like any other node's.
class Layer : public Node
{
public:
    Layer();
    ~Layer() override;

    static Layer* create();
    bool init() override;

    void setKeyboardEnabled(bool enabled);
    void setAccelerometerEnabled(bool enabled);

    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);
    virtual void onAcceleration(const Acceleration& acceleration, Event* event);

private:
    RefPtr<EventListenerKeyboard> m_keyboardListener;
    RefPtr<EventListenerAcceleration> m_accelerationListener;
};

} // namespace engine
