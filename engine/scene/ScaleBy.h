#pragma once

#include "engine/scene/ScaleTo.h"

namespace engine
{

// Multiplies a node's scale at the start by the given factors over the duration.
class ScaleBy : public ScaleTo
{
public:
    static ScaleBy* create(float durationSeconds, float factor);
    static ScaleBy* create(float durationSeconds, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
};

} // namespace engine
