#pragma once

#include <optional>

class Hill;

// What the ride needs to know about where its terrain still holds a body up: the left end of the
// live ground (the terrain destroys ground bodies a screen and a half behind the rider and never
// rebuilds them, so nothing left of this point has anything under it) and the height of the
// ground line at a given x. Reads the terrain through its view; writes nothing.
//
// Positions are points of the world layer (32 to the metre). Main thread only; the terrain must
// outlive the probe.
class CourseProbe
{
public:
    explicit CourseProbe(const Hill& hill);

    // The x where the live ground begins.
    float liveGroundStartX() const;
    // The ground line's height at `x`, between the two points around it; nothing where the kept
    // points do not reach (behind the oldest kept point or past the end of the course).
    std::optional<float> groundHeightAt(float x) const;

private:
    const Hill& m_hill;
};
