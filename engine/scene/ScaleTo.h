#pragma once

#include "engine/scene/ActionInterval.h"

namespace engine
{

// Scales a node from its scale at the start to the given x and y scales, arriving exactly on
// them.
class ScaleTo : public ActionInterval
{
public:
    static ScaleTo* create(float durationSeconds, float scale);
    static ScaleTo* create(float durationSeconds, float scaleX, float scaleY);
    bool init(float durationSeconds, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float m_argumentX = 1.0f;
    float m_argumentY = 1.0f;
    float m_startX = 1.0f;
    float m_startY = 1.0f;
    float m_endX = 1.0f;
    float m_endY = 1.0f;
};

} // namespace engine
