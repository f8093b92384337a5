/*
 * Slides the incoming scene by setting its position at each step, while the base class keeps the
 * time, calls applyProgress and puts both scenes back at the origin when it ends.
 */
#include "engine/director/TransitionMoveIn.h"

namespace engine
{

TransitionMoveIn* TransitionMoveIn::create(float durationSeconds, Scene* incoming, Edge from)
{
    return makeAutoreleased<TransitionMoveIn>(durationSeconds, incoming, from);
}

TransitionMoveIn* TransitionMoveIn::createFromLeft(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Left);
}

TransitionMoveIn* TransitionMoveIn::createFromRight(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Right);
}

TransitionMoveIn* TransitionMoveIn::createFromTop(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Top);
}

TransitionMoveIn* TransitionMoveIn::createFromBottom(float durationSeconds, Scene* incoming)
{
    return create(durationSeconds, incoming, Edge::Bottom);
}

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool TransitionMoveIn::init()
{
    return false;
}

bool TransitionMoveIn::init(float durationSeconds, Scene* incoming, Edge from)
{
    m_edge = from;
    // The base refuses a null scene, and that answer is passed on.
    return TransitionScene::init(durationSeconds, incoming);
}

TransitionMoveIn::Edge TransitionMoveIn::getEdge() const
{
    return m_edge;
}

void TransitionMoveIn::applyProgress(float t)
{
    const Size& size = getContentSize();
    // The share of the way still to go: 1 at the start, 0 at the end.
    const float away = 1.0f - t;
    Vec2 start;
    switch (m_edge)
    {
    case Edge::Left:
        start = {-size.width, 0.0f};
        break;
    case Edge::Right:
        start = {size.width, 0.0f};
        break;
    case Edge::Top:
        // y grows upward, so the top edge is the positive one.
        start = {0.0f, size.height};
        break;
    case Edge::Bottom:
        start = {0.0f, -size.height};
        break;
    }
    // From the left with a width of 1280, t = 0.25 gives -1280 * 0.75 = -960, and t = 1 gives 0.
    getInScene()->setPosition(start * away);
}

} // namespace engine
