/*
 * Holds a finger's start, previous and current points, which are all equal until the first move.
 */
#include "engine/events/Touch.h"

namespace engine
{

Touch::Touch(int id, const Vec2& location) : m_id(id), m_start(location), m_previous(location), m_location(location) {}

int Touch::getId() const
{
    return m_id;
}

Vec2 Touch::getLocation() const
{
    return m_location;
}

Vec2 Touch::getPreviousLocation() const
{
    return m_previous;
}

Vec2 Touch::getStartLocation() const
{
    return m_start;
}

void Touch::moveTo(const Vec2& location)
{
    // Must run before the overwrite: a touch at (1, 1) moved to (4, 5) then reports (1, 1) as
    // previous.
    m_previous = m_location;
    m_location = location;
}

} // namespace engine
