/*
 * Gives read access to a terrain's private state, each getter returning the field of the same
 * name, which works only because Hill declares HillView a friend; lists and buffers come back as
 * const references to live storage, numbers as copies made at the call.
 */
#include "Classes/HillView.h"

#include "Classes/Hill.h"

HillView::HillView(const Hill& hill) : m_hill(hill) {}

const std::vector<engine::Vec2>& HillView::groundPoints() const
{
    return m_hill.groundPoints;
}

const std::vector<engine::Vec2>& HillView::roofPoints() const
{
    return m_hill.roofPoints;
}

const std::vector<engine::Vec2>& HillView::obstaclePoints() const
{
    return m_hill.obstaclePoints;
}

// Added to an index into the kept ground points, this gives a position that survives a drop from
// the front: with 300 dropped, index 40 is point 340 of the course, counted from 0.
int HillView::groundDropped() const
{
    return m_hill.groundDropped;
}

int HillView::roofDropped() const
{
    return m_hill.roofDropped;
}

int HillView::groundCursor() const
{
    return m_hill.groundCursor;
}

int HillView::roofCursor() const
{
    return m_hill.roofCursor;
}

const std::vector<int>& HillView::groundBodyEnds() const
{
    return m_hill.groundBodyEnds;
}

const std::vector<int>& HillView::roofBodyEnds() const
{
    return m_hill.roofBodyEnds;
}

// The pointers are borrowed: Box2D frees a body when it is destroyed, so one copied out must not
// be used after that.
const std::vector<b2Body*>& HillView::groundBodies() const
{
    return m_hill.groundBodies;
}

const std::vector<b2Body*>& HillView::roofBodies() const
{
    return m_hill.roofBodies;
}

int HillView::nextObstacle() const
{
    return m_hill.nextObstacle;
}

const std::vector<engine::RefPtr<engine::Sprite>>& HillView::spikeSprites() const
{
    return m_hill.spikeSprites;
}

const std::vector<b2Body*>& HillView::spikeBodies() const
{
    return m_hill.spikeBodies;
}

const std::vector<b2Body*>& HillView::extendSensors() const
{
    return m_hill.extendSensors;
}

float HillView::groundClearedToX() const
{
    return m_hill.groundClearedToX;
}

float HillView::offsetX() const
{
    return m_hill.offsetX;
}

int HillView::groundWindowFrom() const
{
    return m_hill.groundWindowFrom;
}

int HillView::groundWindowTo() const
{
    return m_hill.groundWindowTo;
}

int HillView::roofWindowFrom() const
{
    return m_hill.roofWindowFrom;
}

int HillView::roofWindowTo() const
{
    return m_hill.roofWindowTo;
}

const std::array<int, 2>& HillView::lastGroundWindow() const
{
    return m_hill.lastGroundWindow;
}

const std::array<int, 2>& HillView::lastRoofWindow() const
{
    return m_hill.lastRoofWindow;
}

// Bind the result to a reference: plain `auto` copies the whole fixed array, and its size() is
// kBandCapacity (10000) however few entries are in use.
const HillView::Band& HillView::groundVertices() const
{
    return m_hill.groundVertices;
}

const HillView::Band& HillView::groundTexCoords() const
{
    return m_hill.groundTexCoords;
}

const HillView::Band& HillView::roofVertices() const
{
    return m_hill.roofVertices;
}

const HillView::Band& HillView::roofTexCoords() const
{
    return m_hill.roofTexCoords;
}

int HillView::groundVertexCount() const
{
    return m_hill.groundVertexCount;
}

int HillView::roofVertexCount() const
{
    return m_hill.roofVertexCount;
}
