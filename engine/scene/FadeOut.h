#pragma once

#include "engine/scene/FadeTo.h"

namespace engine
{

// Fades a node's opacity from its current value down to 0.
class FadeOut : public FadeTo
{
public:
    static FadeOut* create(float durationSeconds);
    FadeOut* clone() const override;
};

} // namespace engine
