#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionInterval.h"

namespace engine
{

// Runs an action again and again until stopped, carrying the time that passes the end of one
// run into the next. An inner action of no duration runs once a frame. Never done by itself.
class RepeatForever : public ActionInterval
{
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    RepeatForever* clone() const override;

private:
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
