#pragma once

#include "engine/director/TransitionScene.h"

namespace engine
{

// The incoming scene slides in from beyond the left or right edge and pushes the outgoing one
// out across the other edge; the two move together, edge to edge.
class TransitionSlideIn : public TransitionScene
{
public:
    enum class Edge
    {
        Left,
        Right,
    };

    static TransitionSlideIn* create(float durationSeconds, Scene* incoming, Edge from);
    static TransitionSlideIn* createFromLeft(float durationSeconds, Scene* incoming);
    static TransitionSlideIn* createFromRight(float durationSeconds, Scene* incoming);
    bool init() override;
    bool init(float durationSeconds, Scene* incoming, Edge from);

    Edge getEdge() const;

protected:
    void applyProgress(float t) override;

private:
    Edge m_edge = Edge::Left;
};

} // namespace engine
