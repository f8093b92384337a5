#pragma once

#include "engine/scene/Action.h"

namespace engine
{

// An action with a known duration in scaled seconds (0 for instant ones); the pieces that
// sequences, spawns and repeats are made of.
class FiniteTimeAction : public Action
{
public:
    float getDuration() const;
    // Negative or non-finite durations are treated as 0.
    void setDuration(float durationSeconds);

    FiniteTimeAction* clone() const override;

protected:
    FiniteTimeAction() = default;

private:
    float m_durationSeconds = 0.0f;
};

} // namespace engine
