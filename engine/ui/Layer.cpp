/*
 * Sizes a node to the visible area and connects key and tilt events to its virtual handlers. Each
 * setter first removes the listener it made before and then, if asked, registers a new one, so
 * whether the RefPtr holds a listener is the only record of the state. The default handlers do
 * nothing, and a subclass overrides the ones it wants.
 */
#include "engine/ui/Layer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"

namespace engine
{

Layer::Layer() = default;
// The RefPtr members are destroyed here, where the listener types are complete; the header only
// forward-declares them.
Layer::~Layer() = default;

Layer* Layer::create()
{
    return makeAutoreleased<Layer>();
}

bool Layer::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled)
{
    EventDispatcher& dispatcher = *Director::getInstance()->getEventDispatcher();
    // Removing first means that enabling twice still leaves one listener, so a key press is not
    // delivered twice.
    if (m_keyboardListener)
    {
        dispatcher.removeEventListener(m_keyboardListener.get());
        m_keyboardListener.reset();
    }
    if (enabled)
    {
        m_keyboardListener = EventListenerKeyboard::create();
        m_keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
        m_keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
        dispatcher.addEventListenerWithSceneGraphPriority(m_keyboardListener.get(), this);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    EventDispatcher& dispatcher = *Director::getInstance()->getEventDispatcher();
    if (m_accelerationListener)
    {
        dispatcher.removeEventListener(m_accelerationListener.get());
        m_accelerationListener.reset();
    }
    if (enabled)
    {
        m_accelerationListener = EventListenerAcceleration::create(
            [this](const Acceleration& acceleration, Event* event) { onAcceleration(acceleration, event); });
        dispatcher.addEventListenerWithSceneGraphPriority(m_accelerationListener.get(), this);
    }
}

void Layer::onKeyPressed(KeyCode, Event*) {}

void Layer::onKeyReleased(KeyCode, Event*) {}

void Layer::onAcceleration(const Acceleration&, Event*) {}

} // namespace engine
