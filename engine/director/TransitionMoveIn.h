#pragma once

#include "engine/director/TransitionScene.h"

namespace engine
{

// The incoming scene moves in over the outgoing one, which stays where it is, from beyond one
// edge of the screen to its place. `from` names the edge it comes from.
class TransitionMoveIn : public TransitionScene
{
public:
    enum class Edge
    {
        Left,
        Right,
        Top,
        Bottom,
    };

    static TransitionMoveIn* create(float durationSeconds, Scene* incoming, Edge from);
    // The usual names.
    static TransitionMoveIn* createFromLeft(float durationSeconds, Scene* incoming);
    static TransitionMoveIn* createFromRight(float durationSeconds, Scene* incoming);
    static TransitionMoveIn* createFromTop(float durationSeconds, Scene* incoming);
    static TransitionMoveIn* createFromBottom(float durationSeconds, Scene* incoming);
    bool init() override;
    bool init(float durationSeconds, Scene* incoming, Edge from);

    Edge getEdge() const;

protected:
    void applyProgress(float t) override;

private:
    Edge m_edge = Edge::Right;
};

} // namespace engine
