#pragma once

#include "engine/scene/ActionInterval.h"

namespace engine
{

// Does nothing for its duration: the pause between the steps of a sequence.
class DelayTime : public ActionInterval
{
public:
    static DelayTime* create(float durationSeconds);
    bool init(float durationSeconds);
    DelayTime* clone() const override;
};

} // namespace engine
