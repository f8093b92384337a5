/*
 * Steps an inner action and restarts it on the same target whenever it finishes, passing leftover
 * time into the new run. It reports itself as never done, so its own zero duration does not end
 * it.
 */
#include "engine/scene/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine
{

namespace
{

constexpr double kTimeSlackSeconds = 1e-6;

} // namespace

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return makeAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action)
    {
        log("RepeatForever: no action to repeat");
        return false;
    }
    m_inner = action;
    return ActionInterval::init(0.0f);
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    m_inner->step(dt);
    // One long frame can finish several runs, hence a loop; it ends if the step stopped this
    // action.
    while (m_target && m_inner->isDone())
    {
        const double overshoot = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // An inner action without duration would be done again after every restart, so looping on
        // would never end.
        if (m_inner->getDuration() <= 0.0f || overshoot <= kTimeSlackSeconds)
        {
            return;
        }
        m_inner->step(static_cast<float>(overshoot));
    }
}

bool RepeatForever::isDone() const
{
    return false;
}

void RepeatForever::stop()
{
    if (m_target)
    {
        m_inner->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const
{
    ActionInterval* copy = m_inner->clone();
    return copy ? create(copy) : nullptr;
}

} // namespace engine
