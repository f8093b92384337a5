#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionInterval.h"

#include <cstddef>
#include <vector>

namespace engine
{

// Runs actions at the same time on one node; its duration is the longest of theirs, and each
// finishes (lands on its end value) at its own duration. Null entries are skipped.
class Spawn : public ActionInterval
{
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest> static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

} // namespace engine
