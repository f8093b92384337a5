#pragma once

#include "engine/physics/RubeScenePlan.h"

#include <nlohmann/json.hpp>

namespace engine
{

// Reads the parsed JSON of a scene file into a RubeScenePlan and checks everything Box2D would
// assert on (Debian's build keeps its assertions), so a bad file ends as a RubeSceneError whose
// text names the object, the field and the fault, never as an abort. What it refuses, beyond
// values that cannot be decoded at all:
//   - physical values too large for the solver: distances, positions, anchors, shape geometry,
//     lengths, limits and angles beyond ±1e6 (m or rad); speeds and gravity beyond ±1e6; friction,
//     restitution, gravity scale, damping ratios and gear or pulley ratios beyond 1e3; spring
//     frequencies and step rates beyond 1e4 Hz. Past these, float geometry overflows or the solver
//     turns the scene into NaNs mid-step and asserts or crawls;
//   - body types other than 0, 1, 2; negative damping; mass data with a negative mass or inertia,
//     or an inertia about the origin not above mass × |centre|² on a rotating dynamic body;
//     positive masses and inertias about the centre of mass below 1e-20, whose inverses overflow;
//     fixtures whose mass or inertia overflows, or cancels to nothing about the centre of mass;
//   - fixtures with no shape or more than one; negative density, friction or restitution; filter
//     bits outside 16 bits; circles without a positive radius; polygons that are not 3 to 8
//     vertices, or whose convex hull collapses (repeated or collinear points, no area); chains,
//     loops and edges with consecutive points 5 mm apart or closer;
//   - joints of unknown type, with body indices out of range or equal; limits with lower above
//     upper; negative motor forces, lengths, frequencies or damping ratios; zero axes; pulley
//     ratios not above zero; motor correction factors outside 0..1; gears whose joints are
//     missing, the same, not revolute or prismatic, or not driving a dynamic body;
//   - images with a body index out of range, opacity outside 0..1, an unknown filter, a tint that
//     is not four values in 0..255, corners that are not four points, GL arrays of different or
//     odd lengths, or triangle indices past the points;
//   - custom properties without exactly one value.
class RubeSceneParser
{
public:
    // Throws RubeSceneError.
    static RubeScenePlan parse(const nlohmann::json& root);
};

} // namespace engine
