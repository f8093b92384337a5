#pragma once

#include "Classes/Hill.h"

#include <array>
#include <vector>

// The terrain's state as the ride's diagnostics (the host's readers), the benchmarks and the
// tests may read it, each member under its own name. Made by `Hill::view`; it reads the live
// terrain, so a view is only good while its terrain lives. Main thread only.
class HillView
{
public:
    // One band's vertex or texture-coordinate buffer; the first `...VertexCount` entries are used.
    using Band = std::array<engine::Vec2, Hill::kBandCapacity>;

    explicit HillView(const Hill& hill);

    const std::vector<engine::Vec2>& groundPoints() const;
    const std::vector<engine::Vec2>& roofPoints() const;
    const std::vector<engine::Vec2>& obstaclePoints() const;
    int groundDropped() const;
    int roofDropped() const;
    int groundCursor() const;
    int roofCursor() const;
    const std::vector<int>& groundBodyEnds() const;
    const std::vector<int>& roofBodyEnds() const;
    const std::vector<b2Body*>& groundBodies() const;
    const std::vector<b2Body*>& roofBodies() const;
    int nextObstacle() const;
    const std::vector<engine::RefPtr<engine::Sprite>>& spikeSprites() const;
    const std::vector<b2Body*>& spikeBodies() const;
    const std::vector<b2Body*>& extendSensors() const;
    float groundClearedToX() const;
    float offsetX() const;
    int groundWindowFrom() const;
    int groundWindowTo() const;
    int roofWindowFrom() const;
    int roofWindowTo() const;
    const std::array<int, 2>& lastGroundWindow() const;
    const std::array<int, 2>& lastRoofWindow() const;
    const Band& groundVertices() const;
    const Band& groundTexCoords() const;
    const Band& roofVertices() const;
    const Band& roofTexCoords() const;
    int groundVertexCount() const;
    int roofVertexCount() const;

private:
    const Hill& m_hill;
};
