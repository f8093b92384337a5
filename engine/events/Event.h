#pragma once

namespace engine
{

class Node;

// What a listener gets along with a touch, a key or a tilt reading: the kind of event, the node
// whose listener is being called, and a way to stop the event from reaching listeners further
// down the order. Made by the EventDispatcher for one dispatch.
class Event
{
public:
    enum class Type
    {
        Touch,
        Keyboard,
        Acceleration,
    };

    explicit Event(Type type);

    Type getType() const;
    void stopPropagation();
    bool isStopped() const;

private:
    Type m_type;
    bool m_stopped = false;
};

} // namespace engine
