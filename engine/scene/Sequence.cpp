/*
 * Plays steps back to back by turning the sequence's progress into seconds and comparing that with
 * the start times summed in init. Each step is started when update reaches it, finished with
 * update(1) and stop, and followed by the next within the same call. startWithTarget only rewinds,
 * and m_currentStarted tells stop whether a step is still open.
 */
#include "engine/scene/Sequence.h"

namespace engine
{

namespace
{

// Absorbs rounding, so a step that ends a hair after now still ends in this frame.
constexpr double kTimeSlackSeconds = 1e-6;

} // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return makeAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    double total = 0.0;
    for (FiniteTimeAction* action : actions)
    {
        if (action)
        {
            m_actions.emplace_back(action);
            m_startSeconds.push_back(total);
            total += action->getDuration();
        }
    }
    return ActionInterval::init(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::update(float t)
{
    const double now = t * static_cast<double>(getDuration());
    while (m_current < m_actions.size() && m_target)
    {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted)
        {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        const double start = m_startSeconds[m_current];
        const double duration = action->getDuration();
        // With steps of 1 s and 2 s, t = 0.5 gives now = 1.5: the first step ends and the second
        // gets (1.5 - 1) / 2 = 0.25. A step of no duration ends here once reached, before the
        // division.
        if (t >= 1.0f || now + kTimeSlackSeconds >= start + duration)
        {
            action->update(1.0f);
            // The step may have stopped this sequence (a call-back that stops the node's actions).
            if (!m_target)
            {
                return;
            }
            action->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        action->update(static_cast<float>((now - start) / duration));
        return;
    }
}

void Sequence::stop()
{
    if (m_currentStarted && m_current < m_actions.size())
    {
        // Cleared first, so a stop that re-enters from the step's own stop does not stop it twice.
        m_currentStarted = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions)
    {
        FiniteTimeAction* copy = action->clone();
        if (!copy)
        {
            return nullptr;
        }
        copies.push_back(copy);
    }
    return create(copies);
}

} // namespace engine
