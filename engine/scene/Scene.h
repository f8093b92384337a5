#pragma once

#include "engine/scene/Node.h"

namespace engine
{

// The root of a screen's scene graph, run by the Director. It covers the visible area (its
// content size is the visible size when it is made) with its lower-left corner at the origin.
//
// Transitions are Scenes too: a transition holds the outgoing and the incoming scene and
// answers true from `isTransition`, which tells the Director not to send the usual exit and
// enter calls itself (the transition sends them when it starts and when it is done). A
// transition holds its two scenes as members rather than children: the Director cleans the
// transition up when it leaves, and that clean-up reaches every child.
class Scene : public Node
{
public:
    static Scene* create();
    bool init() override;

    virtual bool isTransition() const;
};

} // namespace engine
