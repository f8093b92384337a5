#include "engine/director/TransitionSlideIn.h"

namespace engine
{

TransitionSlideIn* TransitionSlideIn::create(float durationSeconds, Scene* incoming, Edge from)
{
    return makeAutoreleased<TransitionSlideIn>(durationSeconds, incoming, from);
}

TransitionSlideIn* TransitionSlideIn::createFromLeft(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Left);
}

TransitionSlideIn* TransitionSlideIn::createFromRight(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Right);
}

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool TransitionSlideIn::init()
{
    return false;
}

bool TransitionSlideIn::init(float durationSeconds, Scene* incoming, Edge from)
{
    m_edge = from;
    return TransitionScene::init(durationSeconds, incoming);
}

TransitionSlideIn::Edge TransitionSlideIn::getEdge() const
{
    return m_edge;
}

void TransitionSlideIn::applyProgress(float t)
{
    const float width = getContentSize().width;
    // From the left the incoming scene starts one width to the left and the outgoing one ends
    // one width to the right; from the right, the other way round.
    const float direction = m_edge == Edge::Left ? 1.0f : -1.0f;
    getInScene()->setPositionX(direction * width * (t - 1.0f));
    if (getOutScene())
    {
        getOutScene()->setPositionX(direction * width * t);
    }
}

} // namespace engine
