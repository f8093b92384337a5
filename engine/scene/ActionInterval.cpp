#include "engine/scene/ActionInterval.h"

#include <algorithm>

namespace engine
{

namespace
{

// Elapsed time is summed in double precision with this slack, so that sixty frames of 1/60 s
// finish a one-second action on the sixtieth frame.
constexpr double kTimeSlackSeconds = 1e-6;

} // namespace

bool ActionInterval::init(float durationSeconds)
{
    setDuration(durationSeconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsedSeconds = 0.0;
    m_done = false;
}

void ActionInterval::step(float dt)
{
    m_elapsedSeconds += std::max(0.0f, dt);
    const double duration = getDuration();
    if (m_elapsedSeconds + kTimeSlackSeconds >= duration)
    {
        m_done = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::clamp(m_elapsedSeconds / duration, 0.0, 1.0)));
}

bool ActionInterval::isDone() const
{
    return m_done;
}

ActionInterval* ActionInterval::clone() const
{
    return nullptr;
}

double ActionInterval::getElapsed() const
{
    return m_elapsedSeconds;
}

} // namespace engine
