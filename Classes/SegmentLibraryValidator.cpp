/*
 * Judges a terrain segment library in stages and collects each broken rule as a line of text,
 * going on after a problem wherever the remaining data can still be judged. `validateFile` parses
 * a property list and hands its root to `validate`, which runs a new `Checker` over it. The
 * checker first turns every entry into plain points, then tests each segment that read without
 * error, and last compares the segments with one another. A segment's `valid` flag carries a
 * reading failure forward to the later stages, and `m_report` gathers the problems of all of them.
 */
#include "Classes/SegmentLibraryValidator.h"

#include "engine/platform/Plist.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

// The lines of one segment, read back as numbers; `valid` is false when any of them failed, in
// which case the rules that need the numbers are skipped for it.
struct Segment
{
    std::vector<Point> ground;
    std::vector<Point> roof;
    std::vector<Point> spikes;
    bool valid = true;
};

// Good for one run: `run` moves the report out, so a second check needs a new object.
class Checker
{
public:
    Checker(float windowWidth, float visibleHeight)
        : m_window(SegmentLibraryValidator::kBodyWindowScreens * windowWidth), m_visibleHeight(visibleHeight)
    {
    }

    SegmentLibraryValidator::Report run(const ValueMap& root)
    {
        const Value* library = root.find("Difficult");
        if (library == nullptr)
        {
            problem("the root has no \"Difficult\" key");
            return std::move(m_report);
        }
        if (library->type() != Value::Type::Vector)
        {
            problem("\"Difficult\" is not an array");
            return std::move(m_report);
        }
        const ValueVector& entries = library->asValueVector();
        // Too few segments is reported but does not end the check, so the author of a library also
        // sees what is wrong with the segments it has. Too many, below, does end it: reading them
        // all and pairing each with each would cost time that grows with the square of the count.
        if (static_cast<int>(entries.size()) < SegmentLibraryValidator::kMinSegments)
        {
            problem("\"Difficult\" holds " + std::to_string(entries.size()) + " segments, at least " +
                    std::to_string(SegmentLibraryValidator::kMinSegments) + " are needed");
        }
        if (entries.size() > SegmentLibraryValidator::kMaxSegments)
        {
            problem("\"Difficult\" holds " + std::to_string(entries.size()) + " segments, at most " +
                    std::to_string(SegmentLibraryValidator::kMaxSegments) + " are allowed");
            return std::move(m_report);
        }
        // All segments are read before any rule is applied, because the join and passage rules at
        // the end need the whole set.
        std::vector<Segment> segments;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            segments.push_back(readSegment(static_cast<int>(i), entries[i]));
        }
        for (size_t i = 0; i < segments.size(); ++i)
        {
            if (segments[i].valid)
            {
                checkSegment(static_cast<int>(i), segments[i]);
            }
        }
        checkAcross(segments);
        return std::move(m_report);
    }

private:
    void problem(const std::string& text)
    {
        m_report.problems.push_back(text);
    }

    // Segments are counted from 0, as they lie in the array, so "segment 0" is the first.
    static std::string where(int segment, const char* key)
    {
        return "segment " + std::to_string(segment) + " \"" + key + "\"";
    }

    // Reads one list of a segment. `valid` is only ever lowered here, never raised, so one flag
    // can be passed through several calls and stays false after the first failure. An unreadable
    // point is left out and the reading goes on, so one pass names every bad point. The result is
    // then shorter than the stored list and its positions no longer match, which is why line rules
    // are kept for valid segments.
    std::vector<Point> readPoints(int segment, const ValueMap& map, const char* key, bool& valid)
    {
        std::vector<Point> points;
        const Value* list = map.find(key);
        if (list == nullptr)
        {
            problem(where(segment, key) + " is missing");
            valid = false;
            return points;
        }
        if (list->type() != Value::Type::Vector)
        {
            problem(where(segment, key) + " is not an array");
            valid = false;
            return points;
        }
        const ValueVector& entries = list->asValueVector();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const std::string at = where(segment, key) + " point " + std::to_string(i);
            if (entries[i].type() != Value::Type::Map)
            {
                problem(at + " is not a dictionary");
                valid = false;
                continue;
            }
            const ValueMap& point = entries[i].asValueMap();
            const std::optional<float> x = SegmentLibraryValidator::parseNumber(point.at("x"));
            const std::optional<float> y = SegmentLibraryValidator::parseNumber(point.at("y"));
            if (!x || !y)
            {
                // Names one coordinate per point: "y" when x was read, otherwise "x", even if both
                // failed.
                problem(at + " has no number in \"" + (x ? "y" : "x") + "\"");
                valid = false;
                continue;
            }
            points.push_back({*x, *y});
        }
        return points;
    }

    Segment readSegment(int index, const Value& entry)
    {
        Segment segment;
        if (entry.type() != Value::Type::Map)
        {
            problem("segment " + std::to_string(index) + " is not a dictionary");
            segment.valid = false;
            return segment;
        }
        const ValueMap& map = entry.asValueMap();
        // The sizes are tested before any point is parsed, so an oversized list is refused without
        // being converted or copied.
        if (!checkCounts(index, map))
        {
            segment.valid = false;
            return segment;
        }
        segment.ground = readPoints(index, map, "down_coor", segment.valid);
        segment.roof = readPoints(index, map, "up_coor", segment.valid);
        segment.spikes = readPoints(index, map, "obs", segment.valid);
        // Called for its problems and its effect on `valid` alone; no later rule uses the sensor
        // points, so they are dropped.
        readPoints(index, map, "sensor_body", segment.valid);
        return segment;
    }

    void checkLine(int index, const char* key, const std::vector<Point>& line)
    {
        const std::string at = where(index, key);
        // Also keeps `front` and `back` below from being called on an empty vector.
        if (line.size() < 2)
        {
            problem(at + " has " + std::to_string(line.size()) + " points, a chain needs at least 2");
            return;
        }
        // With the design width the window is 1.2 x 1280 = 1536 points, so the latest start is
        // 1536 - 200 = 1336.
        if (line.front().x < 0.0f || line.front().x > m_window - SegmentLibraryValidator::kConnectorLength)
        {
            problem(at + " starts at x " + number(line.front().x) + ", outside 0 to " +
                    number(m_window - SegmentLibraryValidator::kConnectorLength));
        }
        if (line.back().x - line.front().x < m_window)
        {
            problem(at + " spans " + number(line.back().x - line.front().x) + " points, less than one body window (" +
                    number(m_window) + ")");
        }
        // The loop counts the points in the densest stretch with two indices that only move
        // forward: `i` is the right end and `windowStart` the leftmost point still within one
        // window of it. The cost stays linear in the length of the line.
        size_t windowStart = 0;
        int densest = 0;
        for (size_t i = 0; i < line.size(); ++i)
        {
            // Written as a negated "greater than", so two points at the same x are refused too.
            // The loop ends here because the window count depends on x rising; the density of such
            // a line is not judged.
            if (i > 0 && !(line[i].x > line[i - 1].x))
            {
                problem(at + " point " + std::to_string(i) + " does not lie to the right of the one before");
                return;
            }
            if (i > 0 && line[i].x - line[i - 1].x > m_window)
            {
                problem(at + " points " + std::to_string(i - 1) + " and " + std::to_string(i) + " are " +
                        number(line[i].x - line[i - 1].x) + " points apart, more than " + number(m_window));
            }
            // Both edges count as on the screen: at the design size a y of 0 or 720 passes.
            if (line[i].y < 0.0f || line[i].y > m_visibleHeight)
            {
                problem(at + " point " + std::to_string(i) + " at y " + number(line[i].y) + " is off the screen");
            }
            // Stops at `i` at the latest, where the distance is 0. A point exactly one window away
            // still counts as inside.
            while (line[i].x - line[windowStart].x > m_window)
            {
                ++windowStart;
            }
            // Both ends are included: with `windowStart` 3 and `i` 10 the stretch holds 8 points.
            densest = std::max(densest, static_cast<int>(i - windowStart + 1));
        }
        // The constant is the first count refused: 199 points pass and 200 do not, hence the minus
        // one in the message.
        if (densest >= SegmentLibraryValidator::kMaxPointsPerSegmentWindow)
        {
            problem(at + " has " + std::to_string(densest) + " points within " + number(m_window) +
                    " points, at most " + std::to_string(SegmentLibraryValidator::kMaxPointsPerSegmentWindow - 1) +
                    " are allowed");
        }
    }

    // The height of `line` at x, straight between its points; nothing outside its span.
    static std::optional<float> heightAt(const std::vector<Point>& line, float x)
    {
        // Finds the first point at or to the right of x; the binary search relies on the points
        // being ordered by x.
        const auto right = std::lower_bound(line.begin(), line.end(), x, [](const Point& p, float v) { return p.x < v; });
        // Either x lies past the last point, or the first point is already to its right.
        if (right == line.end() || (right == line.begin() && right->x > x))
        {
            return std::nullopt;
        }
        // A point exactly at x gives its own height. This also covers the first point, which has
        // no left neighbour to interpolate from.
        if (right->x == x || right == line.begin())
        {
            return right->y;
        }
        const Point& left = *(right - 1);
        // Between (100, 50) and (300, 90), x 150 gives 50 + 40 x 50 / 200 = 60.
        return left.y + (right->y - left.y) * (x - left.x) / (right->x - left.x);
    }

    // Within a segment the ground and the roof are laid with the same shift, so the room between
    // them is what the rider finds there: it is checked at every point of either line.
    void checkClearance(int index, const Segment& segment)
    {
        // Both lines are straight between their points, so the gap between them can be smallest
        // only at a point of one of them, and measuring there is enough. Starting from infinity
        // means that lines sharing no x report nothing.
        float tightest = std::numeric_limits<float>::infinity();
        float tightestX = 0.0f;
        auto measure = [&](float x, float ground, float roof)
        {
            if (roof - ground < tightest)
            {
                tightest = roof - ground;
                tightestX = x;
            }
        };
        for (const Point& p : segment.ground)
        {
            // A ground point with no roof above it, to the left or right of the roof's span, is
            // not measured.
            if (const std::optional<float> roof = heightAt(segment.roof, p.x))
            {
                measure(p.x, p.y, *roof);
            }
        }
        for (const Point& p : segment.roof)
        {
            if (const std::optional<float> ground = heightAt(segment.ground, p.x))
            {
                measure(p.x, *ground, p.y);
            }
        }
        // One problem for each segment, at its tightest place: ground at 300 under a roof at 450
        // leaves 150 and is refused, while exactly 160 passes.
        if (tightest < SegmentLibraryValidator::kRiderRoom)
        {
            problem("segment " + std::to_string(index) + " leaves " + number(tightest) +
                    " points between the ground and the roof at x " + number(tightestX) + ", less than " +
                    number(SegmentLibraryValidator::kRiderRoom) + ": no room for a rider");
        }
    }

    // Counts far beyond any course a player could ride are broken data: the first assembly holds
    // ten copies of every segment, with a sprite for every spike made before the ride starts.
    bool checkCounts(int index, const ValueMap& map)
    {
        struct Limit
        {
            const char* key;
            size_t most;
        };
        const Limit limits[] = {{"down_coor", SegmentLibraryValidator::kMaxLinePoints},
                                {"up_coor", SegmentLibraryValidator::kMaxLinePoints},
                                {"obs", SegmentLibraryValidator::kMaxSpikesPerSegment},
                                {"sensor_body", SegmentLibraryValidator::kMaxSensorPoints}};
        bool sound = true;
        for (const Limit& limit : limits)
        {
            // A list that is missing or is not an array passes here; `readPoints` reports it
            // afterwards. The loop does not stop at the first excess, so each oversized list is
            // named.
            const Value* list = map.find(limit.key);
            if (list != nullptr && list->type() == Value::Type::Vector && list->asValueVector().size() > limit.most)
            {
                problem(where(index, limit.key) + " holds " + std::to_string(list->asValueVector().size()) +
                        " points, at most " + std::to_string(limit.most) + " are allowed");
                sound = false;
            }
        }
        return sound;
    }

    void checkSegment(int index, const Segment& segment)
    {
        checkLine(index, "down_coor", segment.ground);
        checkLine(index, "up_coor", segment.roof);
        // A line with fewer than two points has already been reported by `checkLine`.
        if (segment.ground.size() >= 2 && segment.roof.size() >= 2)
        {
            checkClearance(index, segment);
        }
        for (size_t i = 0; i < segment.spikes.size(); ++i)
        {
            const Point& spike = segment.spikes[i];
            // Spikes may share an x; only a step back to the left is a problem.
            if (i > 0 && spike.x < segment.spikes[i - 1].x)
            {
                problem(where(index, "obs") + " point " + std::to_string(i) + " is listed after a spike to its right");
            }
            // An empty ground has no ends to compare with, and `front` on it would be undefined.
            if (!segment.ground.empty() && (spike.x < segment.ground.front().x || spike.x > segment.ground.back().x))
            {
                problem(where(index, "obs") + " point " + std::to_string(i) + " stands outside the ground line");
            }
        }
    }

    // The joins: any segment may follow any other, so every ordered pair is checked.
    void checkJoin(const char* key, const std::vector<Segment>& segments, bool roof)
    {
        // `a` is the segment that ends and `b` the one that follows, so each pair is tried in both
        // orders: three segments give six joins per line. A segment is not paired with itself.
        for (size_t a = 0; a < segments.size(); ++a)
        {
            for (size_t b = 0; b < segments.size(); ++b)
            {
                const std::vector<Point>& from = roof ? segments[a].roof : segments[a].ground;
                const std::vector<Point>& to = roof ? segments[b].roof : segments[b].ground;
                if (a == b || !segments[a].valid || !segments[b].valid || from.size() < 2 || to.size() < 2)
                {
                    continue;
                }
                // The absolute value makes a drop count like a climb.
                const float rise = std::fabs(to.front().y - from.back().y);
                // The next segment's first x is the horizontal room the join has to change height
                // in.
                const float run = to.front().x;
                // Without any run the slope limit would allow no difference at all, so a fixed
                // tolerance of one point applies instead. With a run of 200, a rise of 200 passes
                // and 201 is a cliff.
                const bool cliff = run <= 0.0f ? rise > SegmentLibraryValidator::kJoinHeightTolerance
                                               : rise > SegmentLibraryValidator::kMaxJoinSlope * run;
                if (cliff)
                {
                    problem("\"" + std::string(key) + "\" of segment " + std::to_string(b) + " cannot follow segment " +
                            std::to_string(a) + ": a rise of " + number(rise) + " points over " + number(run));
                }
            }
        }
    }

    void checkAcross(const std::vector<Segment>& segments)
    {
        checkJoin("down_coor", segments, false);
        checkJoin("up_coor", segments, true);

        // The extremes start at opposite infinities so that the first point replaces them. If no
        // ground or no roof point was read, the difference stays infinite and the passage rule is
        // silent. Points read from a segment that failed elsewhere still count.
        float highestGround = -std::numeric_limits<float>::infinity();
        float lowestRoof = std::numeric_limits<float>::infinity();
        size_t fewestGroundPoints = std::numeric_limits<size_t>::max();
        for (const Segment& segment : segments)
        {
            for (const Point& p : segment.ground)
            {
                highestGround = std::max(highestGround, p.y);
            }
            for (const Point& p : segment.roof)
            {
                lowestRoof = std::min(lowestRoof, p.y);
            }
            // A segment that failed may have lost points while being read, which would make the
            // minimum too low.
            if (segment.valid)
            {
                fewestGroundPoints = std::min(fewestGroundPoints, segment.ground.size());
            }
        }
        // The two points may belong to different segments: a roof dip at 400 in one and a crest at
        // 300 in another leave 100, less than 128, and are refused.
        if (!segments.empty() && lowestRoof - highestGround < SegmentLibraryValidator::kMinPassage)
        {
            problem("the lowest roof point (y " + number(lowestRoof) + ") is less than " +
                    number(SegmentLibraryValidator::kMinPassage) + " points above the highest ground point (y " +
                    number(highestGround) + "): where an extension shifts one over the other, no bike gets through");
        }

        // Ten passes of N picks, each after the first preceded by one connector point.
        if (fewestGroundPoints != std::numeric_limits<size_t>::max())
        {
            const size_t picks = 10 * segments.size();
            // A lower bound, as if every pick were the shortest segment: three segments of at
            // least 2 ground points give 30 picks and 30 x 2 + 29 = 89 points. The limits on
            // segments and line points keep the largest result, about 5.2 million, within an int.
            const size_t firstAssembly = picks * fewestGroundPoints + (picks - 1);
            if (static_cast<int>(firstAssembly) < SegmentLibraryValidator::kMinFirstAssemblyGroundPoints)
            {
                problem("a first assembly may hold only " + std::to_string(firstAssembly) +
                        " ground points, at least " +
                        std::to_string(SegmentLibraryValidator::kMinFirstAssemblyGroundPoints) + " are needed");
            }
        }
    }

    static std::string number(float value)
    {
        char buffer[32];
        // `%g` keeps six significant digits and drops trailing zeros, so 1536 is printed without
        // decimals.
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        return buffer;
    }

    float m_window;
    float m_visibleHeight;
    SegmentLibraryValidator::Report m_report;
};

} // namespace

bool SegmentLibraryValidator::Report::ok() const
{
    return problems.empty();
}

std::string SegmentLibraryValidator::Report::summary() const
{
    std::string text;
    for (const std::string& line : problems)
    {
        if (!text.empty())
        {
            text += "; ";
        }
        text += line;
    }
    return text;
}

SegmentLibraryValidator::Report SegmentLibraryValidator::validate(const engine::ValueMap& root, float windowWidth,
                                                                  float visibleHeight)
{
    return Checker(windowWidth, visibleHeight).run(root);
}

SegmentLibraryValidator::Report SegmentLibraryValidator::validateFile(const std::string& path)
{
    // Only the last part of the path goes in front of the problems; the message for an unreadable
    // file adds the full path.
    const std::string name = std::filesystem::path(path).filename().string();
    Report report;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in)
    {
        bytes << in.rdbuf();
    }
    // An empty file still opens, so it goes to the parser and is not called unreadable. The first
    // branch below tests `in` before `root`, since a file that did not open has no root either and
    // would be reported as the wrong format.
    const std::optional<engine::Value> root = in ? engine::Plist::parse(bytes.str()) : std::nullopt;
    if (!in)
    {
        report.problems.push_back(name + ": cannot read \"" + path + "\"");
    }
    else if (!root || root->type() != engine::Value::Type::Map)
    {
        report.problems.push_back(name + ": not a property list with a dictionary at its root");
    }
    else
    {
        report = validate(root->asValueMap());
        // Whoever reads the problems, a test's output or the generator's, learns which file they are in.
        for (std::string& problem : report.problems)
        {
            problem = name + ": " + problem;
        }
    }
    return report;
}

std::optional<float> SegmentLibraryValidator::parseNumber(const engine::Value& value)
{
    switch (value.type())
    {
    case Value::Type::Integer:
    case Value::Type::Real:
    {
        const double v = value.asDouble();
        // The range is tested while the value is still a double, because converting one beyond a
        // float's range is undefined behaviour.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        {
            return std::nullopt;
        }
        return static_cast<float>(v);
    }
    case Value::Type::String:
    {
        // Both readers of the library convert text with strtod; refuse anything it would not
        // consume whole, since a reader would then quietly see 0 or a truncated number.
        const std::string text = value.asString();
        const char* begin = text.c_str();
        char* end = nullptr;
        // `strtod` sets errno on a range error but never clears it, so a value left by an earlier
        // call would refuse a good number.
        errno = 0;
        const double v = std::strtod(begin, &end);
        // In order: nothing was converted ("abc" or an empty text), something follows the number
        // ("12px"), the number is out of a double's range, or the text spelled an infinity or a
        // NaN, which `strtod` accepts. The last test refuses what fits a double but not a float,
        // such as "1e39".
        if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v) ||
            std::fabs(v) > std::numeric_limits<float>::max())
        {
            return std::nullopt;
        }
        return static_cast<float>(v);
    }
    default:
        return std::nullopt;
    }
}
