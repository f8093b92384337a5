#pragma once

namespace engine
{

// The area of the triangle (x0, y0), (x1, y1), (x2, y2) inside the rectangle (0, 0)-(width,
// height): how many pixels of a target that size the triangle covers. 0 for a degenerate or
// wholly outside triangle, or for non-finite corners.
double coveredArea(float x0, float y0, float x1, float y1, float x2, float y2, float width, float height);

} // namespace engine
