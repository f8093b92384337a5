#pragma once

#include "engine/base/Vec2.h"

namespace engine
{

// One finger on the screen, from the moment it goes down until it is lifted or cancelled.
// Locations are in points of the design space (the host converts window pixels first).
// Owned by the EventDispatcher; listeners get it for the duration of a callback and may keep
// its id, not the pointer.
class Touch
{
public:
    Touch(int id, const Vec2& location);

    int getId() const;
    Vec2 getLocation() const;
    // Where it was at the previous event of this touch (the start, for the first one).
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    // Called by the dispatcher when the finger moves.
    void moveTo(const Vec2& location);

private:
    int m_id = 0;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

} // namespace engine
