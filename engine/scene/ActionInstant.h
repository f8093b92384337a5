#pragma once

#include "engine/scene/FiniteTimeAction.h"

namespace engine
{

// An action that does all its work at once, on its first frame (`update(1)`), and is done.
class ActionInstant : public FiniteTimeAction
{
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInstant* clone() const override;

protected:
    ActionInstant() = default;

private:
    bool m_done = false;
};

} // namespace engine
