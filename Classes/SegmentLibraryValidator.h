#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Checks a terrain segment library (the root dictionary of "Difficult.plist") against what the
// terrain generator relies on, so that a broken library is refused with a readable list of
// problems instead of producing a course that a chain body cannot be built from, a pick rule that
// steps outside the library, or a tunnel the rider cannot fit through.
//
// The rules, with the 1280-point design width W = 1.2 x 1280 as the body window:
// - the root holds "Difficult", an array of at least three segment dictionaries;
// - every segment has "down_coor", "up_coor", "obs" and "sensor_body", each an array;
// - every point is a dictionary whose "x" and "y" are numbers (real, integer, or text that holds
//   a decimal number and nothing else);
// - ground and roof lines have at least two points, x strictly increasing, span at least W, and
//   hold fewer than kMaxPointsPerSegmentWindow points in any stretch of W (so any stretch of W of
//   an assembled course, which touches at most two segments and one connector, holds fewer than
//   400); no two consecutive points are farther apart than W, the join gap included;
// - a line starts at x 0 or later and no later than W - 200, and any segment may follow any other
//   without a cliff at the join (the rise to the next segment's first point is at most one point
//   per point of run, and a segment starting at x 0 starts at the height the previous one ended);
// - within a segment the roof stays at least kRiderRoom above the ground at every point of either
//   line (a low ceiling over a kicker is allowed: the jump, not the ride along the ground, takes
//   the rider up to it);
// - the lowest roof point is at least kMinPassage above the highest ground point: extensions shift
//   the roof against the ground, so a dip may come to stand over any crest, and a bike must still
//   get through;
// - no more than kMaxSegments segments, kMaxLinePoints points in a line, kMaxSpikesPerSegment
//   spikes and kMaxSensorPoints sensor points in a segment: the first assembly holds ten copies of
//   each, so an absurd count would stall the start of every ride;
// - lines stay within the visible height (the camera never moves vertically);
// - spikes stand within the ground line's span, listed by increasing x;
// - a first assembly (10 x N segments) holds at least 50 ground points.
//
// Used by the terrain before it builds a course, by the tests and, through the
// `rovastel-validate` command, by the generator of the shipped library.
class SegmentLibraryValidator
{
public:
    struct Report
    {
        // One readable line per problem, naming the segment and the key.
        std::vector<std::string> problems;

        bool ok() const;
        // All problems on one line, separated by "; " (empty when ok).
        std::string summary() const;
    };

    // `windowWidth` and `visibleHeight` are the design size in points.
    static Report validate(const engine::ValueMap& root, float windowWidth = 1280.0f, float visibleHeight = 720.0f);
    // Reads the property list at `path` and validates it at the design size; each problem starts
    // with the file's name ("Difficult.plist: ..."). A file that cannot be read, or that is not a
    // property list with a dictionary at its root, is one problem.
    static Report validateFile(const std::string& path);

    // A coordinate as the library may store it: a real or an integer element, or a string that
    // holds one finite decimal number and nothing else. Nothing for anything else.
    static std::optional<float> parseNumber(const engine::Value& value);

    static constexpr int kMinSegments = 3;
    static constexpr int kMaxPointsPerSegmentWindow = 200;
    static constexpr int kMinFirstAssemblyGroundPoints = 50;
    static constexpr float kConnectorLength = 200.0f;
    static constexpr float kBodyWindowScreens = 1.2f;
    static constexpr size_t kMaxSegments = 256;
    static constexpr size_t kMaxLinePoints = 2048;
    static constexpr size_t kMaxSpikesPerSegment = 64;
    static constexpr size_t kMaxSensorPoints = 64;
    static constexpr float kRiderRoom = 160.0f;
    static constexpr float kMinPassage = 128.0f;
    static constexpr float kMaxJoinSlope = 1.0f;
    static constexpr float kJoinHeightTolerance = 1.0f;
};
