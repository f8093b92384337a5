/*
 * Plays an inner action several times by mapping its own overall progress onto consecutive runs.
 * Starting opens the first run; each update closes the runs that progress has passed, then feeds
 * the remaining fraction to the open one. A flag records whether a run is open, so stopping ends
 * the inner action only when needed.
 */
#include "engine/scene/Repeat.h"

#include "engine/base/Log.h"

namespace engine
{

namespace
{

constexpr double kProgressSlack = 1e-6;

} // namespace

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return makeAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action)
    {
        log("Repeat: no action to repeat");
        return false;
    }
    m_inner = action;
    m_times = times;
    return ActionInterval::init(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = m_times > 0;
    if (m_innerRunning)
    {
        m_inner->startWithTarget(target);
    }
}

void Repeat::update(float t)
{
    // Progress in runs: 2.25 means two runs done and a quarter of the third.
    const bool instantInner = m_inner->getDuration() <= 0.0f;
    const double runs = t >= 1.0f ? m_times : (instantInner ? 0.0 : static_cast<double>(t) * m_times);
    // With 3 times and t = 0.75, runs is 2.25: two runs are closed and the third gets 0.25. The
    // slack lets 1.9999995 count as 2 despite float rounding.
    while (m_completed < m_times && runs + kProgressSlack >= m_completed + 1.0)
    {
        m_inner->update(1.0f);
        // The inner update may have stopped this action, so nothing more is touched.
        if (!m_target)
        {
            return;
        }
        m_inner->stop();
        m_innerRunning = false;
        ++m_completed;
        if (m_completed < m_times)
        {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
    }
    if (m_completed < m_times && m_innerRunning)
    {
        m_inner->update(static_cast<float>(runs - m_completed));
    }
}

void Repeat::stop()
{
    if (m_innerRunning)
    {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const
{
    FiniteTimeAction* copy = m_inner->clone();
    return copy ? create(copy, m_times) : nullptr;
}

} // namespace engine
