#pragma once

#include "engine/base/Ref.h"

#include <cstddef>

namespace engine
{

class EventDispatcher;
class Node;

// The base of every listener: what kind of events it wants, whether it is enabled, and where
// it sits in the order of dispatch. A listener is registered with the EventDispatcher either
// with scene-graph priority (bound to a node: asked in draw order, topmost first, and removed
// with its node) or with a fixed priority (negative: before every scene-graph listener;
// positive: after them; lower first). The dispatcher retains it while registered.
class EventListener : public Ref
{
public:
    enum class Type
    {
        TouchOneByOne,
        Keyboard,
        Acceleration,
    };
    static constexpr size_t kTypeCount = 3;

    Type getType() const;
    // A disabled listener stays registered but is not asked.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    bool isRegistered() const;
    // The node of a scene-graph listener; nullptr for a fixed-priority one.
    Node* getSceneGraphNode() const;
    int getFixedPriority() const;

protected:
    explicit EventListener(Type type);

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_enabled = true;
    // The dispatcher it is registered with (told when the listener is enabled or disabled, which
    // changes who is asked); nullptr while not registered.
    EventDispatcher* m_dispatcher = nullptr;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
};

} // namespace engine
