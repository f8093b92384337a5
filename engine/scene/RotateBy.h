#pragma once

#include "engine/scene/ActionInterval.h"

namespace engine
{

// Turns a node by an angle (degrees, clockwise; more than a full turn is allowed).
class RotateBy : public ActionInterval
{
public:
    static RotateBy* create(float durationSeconds, float degrees);
    bool init(float durationSeconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    float m_turnDegrees = 0.0f;
    float m_startDegrees = 0.0f;
};

} // namespace engine
