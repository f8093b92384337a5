#pragma once

#include "engine/scene/FadeTo.h"

namespace engine
{

// Fades a node's opacity from its current value up to 255.
class FadeIn : public FadeTo
{
public:
    static FadeIn* create(float durationSeconds);
    FadeIn* clone() const override;
};

} // namespace engine
