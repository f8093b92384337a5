/*
 * Drives several actions from one clock: update turns progress into seconds and gives each action
 * the share of its own duration that has passed. m_finished marks those that have ended, so update
 * skips them and stop reaches only the others. startWithTarget clears the marks for a new run.
 */
#include "engine/scene/Spawn.h"

#include <algorithm>

namespace engine
{

namespace
{

constexpr double kTimeSlackSeconds = 1e-6;

} // namespace

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return makeAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions)
    {
        if (action)
        {
            m_actions.emplace_back(action);
            longest = std::max(longest, action->getDuration());
        }
    }
    m_finished.assign(m_actions.size(), false);
    return ActionInterval::init(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions)
    {
        action->startWithTarget(target);
    }
}

void Spawn::update(float t)
{
    const double now = t * static_cast<double>(getDuration());
    for (size_t i = 0; i < m_actions.size() && m_target; ++i)
    {
        if (m_finished[i])
        {
            continue;
        }
        FiniteTimeAction* action = m_actions[i].get();
        const double duration = action->getDuration();
        // With durations of 1 s and 2 s, t = 0.75 gives now = 1.5: the first action ends and the
        // second gets 1.5 / 2 = 0.75. An action of no duration ends here, before the division.
        if (t >= 1.0f || now + kTimeSlackSeconds >= duration)
        {
            // Marked before the calls: if the last update stops this spawn, stop passes over this
            // action and it is stopped once, just below.
            m_finished[i] = true;
            action->update(1.0f);
            action->stop();
            continue;
        }
        action->update(static_cast<float>(now / duration));
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        if (!m_finished[i])
        {
            m_finished[i] = true;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const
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
