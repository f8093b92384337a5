#include "Classes/CourseProbe.h"

#include "Classes/HillView.h"

#include <algorithm>

CourseProbe::CourseProbe(const Hill& hill) : m_hill(hill) {}

float CourseProbe::liveGroundStartX() const
{
    // Until the first ground body goes, the ground begins at the course's first point, which the
    // terrain still keeps; afterwards at the first point of the oldest body left.
    if (m_hill.view().groundPoints().empty())
    {
        return m_hill.view().groundClearedToX();
    }
    return std::max(m_hill.view().groundClearedToX(), m_hill.view().groundPoints().front().x);
}

std::optional<float> CourseProbe::groundHeightAt(float x) const
{
    const auto& points = m_hill.view().groundPoints();
    if (points.empty() || x < points.front().x || x > points.back().x)
    {
        return std::nullopt;
    }
    // The ground line runs left to right: the first point past x and the one before it.
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](float value, const engine::Vec2& p) { return value < p.x; });
    if (after == points.end())
    {
        return points.back().y;
    }
    const engine::Vec2& a = *(after - 1);
    const engine::Vec2& b = *after;
    if (b.x - a.x <= 0.0f)
    {
        return b.y;
    }
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}
