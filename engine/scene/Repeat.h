#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionInterval.h"

namespace engine
{

// Runs an action a number of times in a row (restarting it from the node's state at the end
// of the previous run); its duration is the inner duration times the count. A count of 0 does
// nothing; an inner action of no duration runs all its times in one frame.
class Repeat : public ActionInterval
{
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;

private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 0;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

} // namespace engine
