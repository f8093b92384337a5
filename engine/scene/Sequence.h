#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionInterval.h"

#include <cstddef>
#include <vector>

namespace engine
{

// Runs actions one after the other; its duration is the sum of theirs. A frame that passes the
// end of one step carries the rest of its time into the next, and steps of no duration (call
// backs, instant steps, zero delays) all run in the frame that reaches them, in order.
// Null entries are skipped, so a trailing nullptr is harmless.
class Sequence : public ActionInterval
{
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest> static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    // Start time of each step, in scaled seconds from the start of the sequence.
    std::vector<double> m_startSeconds;
    size_t m_current = 0;
    bool m_currentStarted = false;
};

} // namespace engine
