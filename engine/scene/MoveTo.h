#pragma once

#include "engine/base/Vec2.h"
#include "engine/scene/ActionInterval.h"

namespace engine
{

// Moves a node in a straight line from where it is when the action starts to a position in
// its parent's space, arriving exactly on that position.
class MoveTo : public ActionInterval
{
public:
    static MoveTo* create(float durationSeconds, const Vec2& position);
    bool init(float durationSeconds, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    Vec2 m_end;
    Vec2 m_start;
};

} // namespace engine
