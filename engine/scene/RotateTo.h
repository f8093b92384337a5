#pragma once

#include "engine/scene/ActionInterval.h"

namespace engine
{

// Turns a node to an angle (degrees, clockwise) the short way round: from 350° to 10° it turns
// 20° clockwise, not 340° back. It ends with the rotation set to exactly the given angle.
class RotateTo : public ActionInterval
{
public:
    static RotateTo* create(float durationSeconds, float degrees);
    bool init(float durationSeconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float m_endDegrees = 0.0f;
    float m_startDegrees = 0.0f;
    float m_turnDegrees = 0.0f;
};

} // namespace engine
