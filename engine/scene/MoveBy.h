#pragma once

#include "engine/base/Vec2.h"
#include "engine/scene/ActionInterval.h"

namespace engine
{

// Moves a node by a displacement over a duration. Moves stack: two MoveBy actions (or a MoveBy
// and a position set by the game) running at once add up instead of fighting.
class MoveBy : public ActionInterval
{
public:
    static MoveBy* create(float durationSeconds, const Vec2& displacement);
    bool init(float durationSeconds, const Vec2& displacement);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

private:
    Vec2 m_displacement;
    Vec2 m_start;
    Vec2 m_previous;
};

} // namespace engine
