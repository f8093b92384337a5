#pragma once

#include "engine/scene/FiniteTimeAction.h"

namespace engine
{

// An action spread over its duration: each frame adds the scaled delta to the elapsed time and
// calls `update(elapsed / duration)`, clamped to 1. The last frame calls `update(1)` exactly,
// so the action lands on its end value; a zero duration finishes on its first frame.
//
// To write a new one (frame animation, say): derive, set the duration in `init`, take the
// starting state in `startWithTarget` (calling the base first), and apply `t` in `update`.
class ActionInterval : public FiniteTimeAction
{
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override;

    // Scaled seconds since the start (may pass the duration on the last frame).
    double getElapsed() const;

protected:
    ActionInterval() = default;
    bool init(float durationSeconds);

private:
    double m_elapsedSeconds = 0.0;
    bool m_done = false;
};

} // namespace engine
