/*
 * Turns the JSON of a scene into a RubeScenePlan and refuses values Box2D could not handle, with
 * an error that names the object and the field. parse goes through the world settings, the bodies
 * with their fixtures, the joints and then the images; joints and images need the number of bodies
 * for their index ranges, and gears are checked once all joints are read. Nothing here touches a
 * Box2D world, but some checks repeat Box2D's own float arithmetic so that both reach the same
 * verdict. The code relies on reader.fail not returning: the lines after a failed check would use
 * the bad value.
 */
#include "engine/physics/RubeSceneParser.h"

#include "engine/physics/RubeJsonReader.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine
{

namespace
{

using Plan = RubeScenePlan;

// Iteration counts above this are refused: they would stall every step and no editor writes them.
constexpr int kMaxIterations = 1000;
// Box2D's own limit on polygon vertices in this build.
constexpr int kMaxPolygonVertices = b2_maxPolygonVertices;
// Upper limits on the size of physical values. They are generous for any playable scene and far
// enough inside float's range that the solver's products stay finite: beyond them Box2D turns a
// scene into infinities and NaNs mid-step, then asserts or spends seconds on every step.
// Distances in metres (positions, anchors, shape geometry, lengths, limits; 1,000 km) and angles
// in radians:
constexpr float kMaxCoordinate = 1.0e6f;
// Speeds in m/s and rad/s (also motor speeds), and gravity in m/s²:
constexpr float kMaxSpeed = 1.0e6f;
// Pure numbers: friction, restitution, gravity scale, damping ratios, gear and pulley ratios:
constexpr float kMaxFactor = 1.0e3f;
// Spring frequencies in Hz:
constexpr float kMaxFrequency = 1.0e4f;
// Smallest positive mass (kg) and rotational inertia about the centre of mass (kg·m²) a moving
// body may have: the solver works with their inverses, which overflow below this.
constexpr float kMinMass = 1.0e-20f;
// Polygons must keep this much area after welding: a margin over Box2D's own assertion
// (area > FLT_EPSILON), so float rounding on either side cannot reach it.
constexpr float kMinPolygonArea = 4.0f * b2_epsilon;

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// Gives `body 3 ("wheel")`, or just `body 3` for an empty name. Callers use it first with an empty
// name, to read the name itself, and again once the name is known.
std::string objectContext(const char* kind, size_t index, const std::string& name)
{
    std::string context = std::string(kind) + " " + std::to_string(index);
    if (!name.empty())
    {
        context += " (" + inQuotes(name) + ")";
    }
    return context;
}

// Reads "name" before anything else so that every later error can carry it.
std::string readName(const nlohmann::json& object, const std::string& bareContext)
{
    const RubeJsonReader reader(object, bareContext);
    return reader.getString("name");
}

std::string limitText(float limit)
{
    // %g writes at most six significant digits and switches to an exponent, so any float fits in
    // 32 characters. 1.0e6f becomes "1e+06", and 1.0e-20f stays readable where std::to_string
    // would print 0.000000.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit));
    return text;
}

// A float within ±limit.
float bounded(const RubeJsonReader& reader, const char* key, float limit, float fallback = 0.0f)
{
    const float value = reader.getFloat(key, fallback);
    // The limit itself is accepted: a gravity scale of 1000 passes, 1000.5 does not.
    if (std::fabs(value) > limit)
    {
        reader.fail(key, limitText(value) + " is beyond the limit of ±" + limitText(limit));
    }
    return value;
}

// A float in 0..limit.
float nonNegative(const RubeJsonReader& reader, const char* key, float limit = FLT_MAX, float fallback = 0.0f)
{
    // With the default limit of FLT_MAX this is a check of the sign, as used for densities,
    // damping and motor forces.
    const float value = reader.getFloat(key, fallback);
    if (value < 0.0f)
    {
        reader.fail(key, "must not be negative, got " + std::to_string(value));
    }
    if (value > limit)
    {
        reader.fail(key, limitText(value) + " is beyond the limit of " + limitText(limit));
    }
    return value;
}

// A vector with both components within ±limit.
b2Vec2 boundedVec2(const RubeJsonReader& reader, const char* key, float limit)
{
    const b2Vec2 value = reader.getVec2(key);
    // Each component is tested on its own, so (limit, limit) passes although the vector is longer
    // than the limit.
    if (std::fabs(value.x) > limit || std::fabs(value.y) > limit)
    {
        reader.fail(key, "(" + limitText(value.x) + ", " + limitText(value.y) + ") is beyond the limit of ±" +
                             limitText(limit));
    }
    return value;
}

// Shared by the world, bodies, fixtures, joints and images. The owner's context is extended, so an
// error reads `body 3 ("wheel"), custom property 0` and leads to the right entry.
RubeCustomProperties readProperties(const RubeJsonReader& owner)
{
    RubeCustomProperties properties;
    const nlohmann::json& list = owner.getArray("customProperties");
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string context = owner.context() + ", custom property " + std::to_string(i);
        const RubeJsonReader reader(list[i], context);
        RubeCustomProperties::Property property;
        property.name = reader.getString("name");

        // Counting the keys first keeps the chain below from quietly taking the first of two
        // values: an entry with both "int" and "float" counts 2 and is refused. An entry with none
        // would otherwise fall through to the last branch and be read as a colour.
        int valueCount = 0;
        for (const char* key : {"int", "float", "string", "bool", "vec2", "color"})
        {
            valueCount += reader.has(key) ? 1 : 0;
        }
        if (valueCount != 1)
        {
            reader.fail("needs exactly one of int, float, string, bool, vec2, color; has " +
                        std::to_string(valueCount));
        }
        if (reader.has("int"))
        {
            property.value = reader.getInt("int", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        }
        else if (reader.has("float"))
        {
            property.value = reader.getFloat("float");
        }
        else if (reader.has("string"))
        {
            property.value = reader.getString("string");
        }
        else if (reader.has("bool"))
        {
            property.value = reader.getBool("bool");
        }
        else if (reader.has("vec2"))
        {
            property.value = reader.getVec2("vec2");
        }
        else
        {
            const std::vector<int> rgba = reader.getIntArray("color", 0, 255);
            // This must come before rgba[3] is read. The casts below lose nothing, because
            // getIntArray was given 0 to 255 as the range.
            if (rgba.size() != 4)
            {
                reader.fail("color", "needs 4 values (RGBA), has " + std::to_string(rgba.size()));
            }
            property.value = Color4B{static_cast<uint8_t>(rgba[0]), static_cast<uint8_t>(rgba[1]),
                                     static_cast<uint8_t>(rgba[2]), static_cast<uint8_t>(rgba[3])};
        }
        properties.add(std::move(property));
    }
    return properties;
}

RubeWorldSettings readWorld(const RubeJsonReader& reader)
{
    RubeWorldSettings world;
    world.gravity = boundedVec2(reader, "gravity", kMaxSpeed);
    world.allowSleep = reader.getBool("allowSleep");
    world.autoClearForces = reader.getBool("autoClearForces");
    world.warmStarting = reader.getBool("warmStarting");
    world.continuousPhysics = reader.getBool("continuousPhysics");
    world.subStepping = reader.getBool("subStepping");

    // For these three numbers 0 means "not given": the fallback for a missing field is 0 too, and
    // in both cases the default in RubeWorldSettings stays in place.
    const int velocityIterations = reader.getInt("velocityIterations", 0, 0, kMaxIterations);
    const int positionIterations = reader.getInt("positionIterations", 0, 0, kMaxIterations);
    const float stepsPerSecond = nonNegative(reader, "stepsPerSecond", kMaxFrequency);
    if (velocityIterations > 0)
    {
        world.velocityIterations = velocityIterations;
    }
    if (positionIterations > 0)
    {
        world.positionIterations = positionIterations;
    }
    if (stepsPerSecond > 0.0f)
    {
        world.stepsPerSecond = stepsPerSecond;
    }
    return world;
}

// `key` is the field the error blames. A point's index is added only when there are several
// points, so a circle's centre is not called point 0.
void checkCoordinates(const RubeJsonReader& reader, const char* key, const std::vector<b2Vec2>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (std::fabs(points[i].x) > kMaxCoordinate || std::fabs(points[i].y) > kMaxCoordinate)
        {
            reader.fail(key, (points.size() > 1 ? "point " + std::to_string(i) + " " : std::string()) + "(" +
                                 std::to_string(points[i].x) + ", " + std::to_string(points[i].y) +
                                 ") is beyond the limit of ±" + limitText(kMaxCoordinate));
        }
    }
}

// Consecutive points of a chain, loop or edge must be further apart than Box2D's linear slop:
// the chain shape asserts on closer ones, and a segment of no length breaks the edge collider.
void checkSegments(const RubeJsonReader& reader, const char* key, const std::vector<b2Vec2>& points, bool closed)
{
    // A loop's closing segment is checked as well: 4 points give the pairs 0-1, 1-2, 2-3 and 3-0.
    // An empty open list would wrap the count round to a huge number, so callers refuse short
    // lists before they call this.
    const size_t segmentCount = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segmentCount; ++i)
    {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % points.size()];
        // Comparing squares saves the root: 5 mm is 2.5e-5 m² squared. The negated "greater than"
        // refuses a distance of exactly the slop, and NaN as well.
        if (!(b2DistanceSquared(a, b) > b2_linearSlop * b2_linearSlop))
        {
            reader.fail(key, "points " + std::to_string(i) + " and " + std::to_string((i + 1) % points.size()) +
                                 " are " + std::to_string(b2Distance(a, b) * 1000.0f) +
                                 " mm apart; they must be more than 5 mm apart");
        }
    }
}

// Follows b2PolygonShape::Set step by step (welding, gift-wrapping hull, edge lengths, area) so
// that any outline it would assert on is refused here instead.
void checkPolygon(const RubeJsonReader& reader, const std::vector<b2Vec2>& vertices)
{
    const int count = static_cast<int>(vertices.size());
    // This has to come first: ps and hull have a fixed size, and the loops below rely on the count
    // to stay inside them.
    if (count < 3 || count > kMaxPolygonVertices)
    {
        reader.fail("vertices", "a polygon needs 3 to " + std::to_string(kMaxPolygonVertices) + " vertices, has " +
                                    std::to_string(count));
    }

    b2Vec2 ps[kMaxPolygonVertices];
    int n = 0;
    for (const b2Vec2& v : vertices)
    {
        bool unique = true;
        for (int j = 0; j < n; ++j)
        {
            // Half the slop is 2.5 mm. Each vertex is compared with the kept points only: of
            // points at 0, 2 and 4 mm the second merges into the first, but the third stays,
            // because it is 4 mm from the nearest kept point.
            if (b2DistanceSquared(v, ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)))
            {
                unique = false;
                break;
            }
        }
        if (unique)
        {
            ps[n++] = v;
        }
    }
    if (n < 3)
    {
        reader.fail("vertices", "fewer than 3 distinct vertices (points closer than 2.5 mm merge)");
    }

    // The rightmost point, and the lowest of several equally far right, is a corner of the hull,
    // so the wrap can start and end there.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i)
    {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }
    int hull[kMaxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Rounding could keep the wrap from ever coming back to its start; this stops it before it
        // writes past the end of hull.
        if (m >= kMaxPolygonVertices)
        {
            reader.fail("vertices", "the outline does not form a convex hull");
        }
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            // A hull point cannot be its own successor, and a zero-length r would make every cross
            // product 0, so the next point takes over as candidate.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the line towards the candidate, so j
            // replaces it. In the end the other points lie to the left and the hull runs
            // counter-clockwise. For the square (0,0), (1,0), (1,1), (0,1) the wrap starts at
            // point 1; point 2 gives -1 against candidate 0 and becomes the next corner.
            if (c < 0.0f)
            {
                ie = j;
            }
            // Of points on one line the farthest wins, so a vertex in the middle of a straight
            // side drops out of the hull.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
            {
                ie = j;
            }
        }
        ++m;
        ih = ie;
        if (ie == i0)
        {
            break;
        }
    }
    // With all points on one line the wrap goes to the far end and straight back: (0,0), (1,0),
    // (2,0) gives the hull 2, 0 and m = 2.
    if (m < 3)
    {
        reader.fail("vertices", "the vertices are collinear");
    }

    // Sums the triangles that fan out from the first hull point. The unit square gives 0, 0.5, 0.5
    // and 0, so 1 m²; the triangles that contain the first point twice add nothing.
    float area = 0.0f;
    const b2Vec2 s = ps[hull[0]];
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 edge = ps[hull[(i + 1) % m]] - ps[hull[i]];
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon))
        {
            reader.fail("vertices", "the outline has an edge of no length");
        }
        const b2Vec2 e1 = ps[hull[i]] - s;
        const b2Vec2 e2 = ps[hull[(i + 1) % m]] - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    // Written as a negation so that a NaN area is refused too.
    if (!(area > kMinPolygonArea))
    {
        reader.fail("vertices", "the outline has no area (" + std::to_string(area) + " m²)");
    }
}

Plan::Shape readShape(const RubeJsonReader& fixture)
{
    const char* const kinds[] = {"circle", "polygon", "chain", "edge", "loop"};
    // The scan goes on after the first match, so that a fixture with two shapes is refused with
    // both names instead of one shape being dropped unnoticed.
    const char* kind = nullptr;
    for (const char* candidate : kinds)
    {
        if (fixture.has(candidate))
        {
            if (kind != nullptr)
            {
                fixture.fail(std::string("has two shapes (") + kind + " and " + candidate + ")");
            }
            kind = candidate;
        }
    }
    if (kind == nullptr)
    {
        fixture.fail("has no shape (circle, polygon, chain, edge or loop)");
    }

    const RubeJsonReader reader = fixture.getObject(kind);
    const std::string shapeName = kind;
    Plan::Shape shape;
    if (shapeName == "circle")
    {
        shape.kind = Plan::Shape::Kind::Circle;
        shape.center = reader.getVec2("center");
        shape.radius = reader.getFloat("radius");
        // The negated test also catches NaN. A radius of exactly 0 is refused.
        if (!(shape.radius > 0.0f) || shape.radius > kMaxCoordinate)
        {
            reader.fail("radius", "must be positive and at most " + limitText(kMaxCoordinate) + ", got " +
                                      limitText(shape.radius));
        }
        checkCoordinates(reader, "center", {shape.center});
    }
    else if (shapeName == "polygon")
    {
        shape.kind = Plan::Shape::Kind::Polygon;
        shape.points = reader.getVec2Array("vertices");
        // The coordinates are checked first, so that the squares and cross products in
        // checkPolygon work on values small enough to stay finite in float.
        checkCoordinates(reader, "vertices", shape.points);
        checkPolygon(reader, shape.points);
    }
    else if (shapeName == "edge")
    {
        shape.kind = Plan::Shape::Kind::Segments;
        shape.points = {reader.getVec2("vertex1"), reader.getVec2("vertex2")};
        // Ghost vertices are read so that a malformed one is still reported, but the edge is
        // built two-sided, which needs none.
        if (reader.getBool("hasVertex0"))
        {
            reader.getVec2("vertex0");
        }
        if (reader.getBool("hasVertex3"))
        {
            reader.getVec2("vertex3");
        }
        // The two ends are checked one by one so that the error names the field at fault. A
        // segment that is too short is blamed on "vertex2".
        checkCoordinates(reader, "vertex1", {shape.points[0]});
        checkCoordinates(reader, "vertex2", {shape.points[1]});
        checkSegments(reader, "vertex2", shape.points, false);
    }
    else
    {
        shape.kind = Plan::Shape::Kind::Segments;
        shape.points = reader.getVec2Array("vertices");
        // For a closed shape the builder adds a segment from the last point back to the first.
        // This is the one difference between a loop and a chain from here on.
        shape.closed = shapeName == "loop";
        // A loop of two points would run over the same segment twice, there and back.
        const size_t minimum = shape.closed ? 3 : 2;
        if (shape.points.size() < minimum)
        {
            reader.fail("vertices", "a " + shapeName + " needs at least " + std::to_string(minimum) +
                                        " vertices, has " + std::to_string(shape.points.size()));
        }
        if (reader.getBool("hasPrevVertex"))
        {
            reader.getVec2("prevVertex");
        }
        if (reader.getBool("hasNextVertex"))
        {
            reader.getVec2("nextVertex");
        }
        checkCoordinates(reader, "vertices", shape.points);
        checkSegments(reader, "vertices", shape.points, shape.closed);
    }
    return shape;
}

Plan::Fixture readFixture(const nlohmann::json& object, const std::string& bodyContext, size_t index)
{
    const std::string bare = bodyContext + ", fixture " + std::to_string(index);
    Plan::Fixture fixture;
    fixture.name = readName(object, bare);
    // The same form as objectContext gives, but behind the body's context, as in `body 3
    // ("wheel"), fixture 0 ("tyre")`.
    std::string context = bare;
    if (!fixture.name.empty())
    {
        context += " (" + inQuotes(fixture.name) + ")";
    }
    const RubeJsonReader reader(object, context);

    // There is no upper limit here, because what a density does depends on the size of the shape;
    // checkMassFromFixtures judges the mass that results.
    fixture.density = nonNegative(reader, "density");
    // A missing friction is 0, not Box2D's 0.2: the file's rule wins.
    fixture.friction = nonNegative(reader, "friction", kMaxFactor);
    fixture.restitution = nonNegative(reader, "restitution", kMaxFactor);
    fixture.sensor = reader.getBool("sensor");
    // The ranges are those of the 16-bit fields, so the casts cannot cut anything off. Missing
    // fields give category 1, mask 0xFFFF and group 0, the same as a default b2Filter.
    fixture.filter.categoryBits = static_cast<uint16>(reader.getInt("filter-categoryBits", 1, 0, 0xFFFF));
    fixture.filter.maskBits = static_cast<uint16>(reader.getInt("filter-maskBits", 0xFFFF, 0, 0xFFFF));
    fixture.filter.groupIndex = static_cast<int16>(reader.getInt("filter-groupIndex", 0, -32768, 32767));
    fixture.shape = readShape(reader);
    fixture.properties = readProperties(reader);
    return fixture;
}

// Box2D recomputes a dynamic body's mass after every fixture with density and asserts that the
// inertia about the centre of mass stays positive; huge radii or densities overflow it to
// infinity or NaN. Repeat that sum here, with the same float operations in the same order (the
// newest fixture first, as Box2D keeps its list), after each fixture that triggers it.
void checkMassFromFixtures(const RubeJsonReader& reader, const Plan::Body& body)
{
    // `k` is the fixture whose addition spoiled the sum, which need not be the only one with an
    // extreme value.
    const auto refuse = [&](size_t k, const char* why)
    {
        const std::string& fixtureName = body.fixtures[k].name;
        const std::string name = fixtureName.empty() ? "" : " (" + inQuotes(fixtureName) + ")";
        reader.fail("fixture " + std::to_string(k) + name + " gives the body a mass or rotational inertia " + why);
    };
    // Box2D gives static and kinematic bodies a mass of 0 whatever their fixtures weigh, so there
    // is no sum to repeat.
    if (body.def.type != b2_dynamicBody)
    {
        return;
    }
    std::vector<b2MassData> parts;
    // Used in the final check only when a mass or an inertia is positive, and then it names a
    // fixture that was really added to the sum.
    size_t last = 0;
    float finalMass = 0.0f;
    float finalInertia = 0.0f;
    for (size_t k = 0; k < body.fixtures.size(); ++k)
    {
        const Plan::Fixture& fixture = body.fixtures[k];
        // Box2D leaves fixtures without density out of the sum and does not recompute when one is
        // added.
        if (!(fixture.density > 0.0f))
        {
            continue;
        }
        b2MassData part{};
        if (fixture.shape.kind == Plan::Shape::Kind::Circle)
        {
            b2CircleShape circle;
            circle.m_p = fixture.shape.center;
            circle.m_radius = fixture.shape.radius;
            circle.ComputeMass(&part, fixture.density);
        }
        else if (fixture.shape.kind == Plan::Shape::Kind::Polygon)
        {
            b2PolygonShape polygon;
            // The outline has already passed checkPolygon in readShape, so Set does not assert
            // here.
            polygon.Set(fixture.shape.points.data(), static_cast<int32>(fixture.shape.points.size()));
            polygon.ComputeMass(&part, fixture.density);
        }
        // Segments have no mass; adding zeros changes no sum, but their density still triggers
        // the recomputation.
        parts.push_back(part);

        // The sums start from zero for every fixture, as Box2D's do. Carrying them over from the
        // last round would add in another order and could round differently.
        float mass = 0.0f;
        float inertia = 0.0f;
        b2Vec2 center(0.0f, 0.0f);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        {
            mass += it->mass;
            center += it->mass * it->center;
            inertia += it->I;
        }
        // Turns the mass-weighted sum into the centre of mass. With a mass of 0 the sum is left
        // alone, which avoids a division by zero.
        if (mass > 0.0f)
        {
            center *= 1.0f / mass;
        }
        bool sound = std::isfinite(mass) && std::isfinite(inertia) && center.IsValid();
        // Follows Box2D's own branch. A body with no inertia, for instance one made of segments
        // only, or one with fixed rotation goes to the else branch and is accepted with an inertia
        // of 0.
        if (sound && inertia > 0.0f && !body.def.fixedRotation)
        {
            // Moves the inertia from the origin to the centre of mass: 18 about the origin with
            // mass 4 at (2, 0) leaves 18 - 16 = 2. For a small shape far from the origin the two
            // terms are almost equal, and rounding can leave 0 or less, which Box2D would assert
            // on.
            inertia -= mass * b2Dot(center, center);
            sound = inertia > 0.0f;
        }
        else
        {
            inertia = 0.0f;
        }
        if (!sound)
        {
            refuse(k, "Box2D cannot represent (too large, or not positive about the centre of mass)");
        }
        last = k;
        finalMass = mass;
        finalInertia = inertia;
    }

    // Mass data from the file replaces what the fixtures give; otherwise their final sum must not
    // be so small that its inverse overflows.
    if (!body.massData &&
        ((finalMass > 0.0f && finalMass < kMinMass) || (finalInertia > 0.0f && finalInertia < kMinMass)))
    {
        refuse(last, "too small for the solver (below 1e-20)");
    }
}

Plan::Body readBody(const nlohmann::json& object, size_t index)
{
    Plan::Body body;
    body.name = readName(object, objectContext("body", index, ""));
    const RubeJsonReader reader(object, objectContext("body", index, body.name));

    b2BodyDef& def = body.def;
    // 0, 1 and 2 are static, kinematic and dynamic in b2BodyType, so the range keeps the cast
    // valid. The type and fixedRotation must be read before the mass data and the fixtures, whose
    // checks depend on them.
    def.type = static_cast<b2BodyType>(reader.getInt("type", 0, 0, 2));
    def.position = boundedVec2(reader, "position", kMaxCoordinate);
    def.angle = bounded(reader, "angle", kMaxCoordinate);
    def.linearVelocity = boundedVec2(reader, "linearVelocity", kMaxSpeed);
    def.angularVelocity = bounded(reader, "angularVelocity", kMaxSpeed);
    // There is no upper limit on damping: Box2D divides the velocity by 1 + time step * damping,
    // so a larger value slows the body down faster.
    def.linearDamping = nonNegative(reader, "linearDamping");
    def.angularDamping = nonNegative(reader, "angularDamping");
    // May be negative, which reverses gravity for this body. A missing value is 1, since 0 would
    // leave the body weightless.
    def.gravityScale = bounded(reader, "gravityScale", kMaxFactor, 1.0f);
    def.allowSleep = reader.getBool("allowSleep", true);
    // A missing "awake" means the body starts asleep: the editor writes it for every awake body.
    def.awake = reader.getBool("awake", false);
    // The file says "active", as Box2D 2.3 did; 2.4 calls the same switch enabled.
    def.enabled = reader.getBool("active", true);
    def.bullet = reader.getBool("bullet");
    def.fixedRotation = reader.getBool("fixedRotation");

    // This key alone decides. Without it massData stays empty even if the file gives a centre or
    // an inertia, and the builder leaves the body with the mass its fixtures add up to.
    if (reader.has("massData-mass"))
    {
        b2MassData mass;
        mass.mass = nonNegative(reader, "massData-mass");
        mass.center = boundedVec2(reader, "massData-center", kMaxCoordinate);
        mass.I = nonNegative(reader, "massData-I");
        // b2Body::SetMassData turns a mass of 0 into 1 and then needs the inertia about the
        // centre of mass to stay positive on a dynamic body that may rotate.
        const float effectiveMass = mass.mass > 0.0f ? mass.mass : 1.0f;
        // Exactly 0 passes, because Box2D turns it into 1; only a tiny positive mass would
        // overflow when inverted.
        if (mass.mass > 0.0f && mass.mass < kMinMass)
        {
            reader.fail("massData-mass",
                        limitText(mass.mass) + " kg is below the smallest mass, " + limitText(kMinMass));
        }
        // Mass 2 with its centre at (1, 0) accounts for 2 of the inertia about the origin: I = 3
        // leaves 1 and passes, I = 2 leaves 0 and is refused. I = 0 is allowed, since Box2D then
        // gives the body no rotational inertia and does not subtract anything.
        if (def.type == b2_dynamicBody && mass.I > 0.0f && !def.fixedRotation &&
            !(mass.I - effectiveMass * b2Dot(mass.center, mass.center) >= kMinMass))
        {
            reader.fail("massData-I", "inertia " + limitText(mass.I) +
                                          " about the origin must exceed mass × |center|² (" +
                                          limitText(effectiveMass * b2Dot(mass.center, mass.center)) +
                                          ") by at least " + limitText(kMinMass));
        }
        body.massData = mass;
    }

    const nlohmann::json& fixtures = reader.getArray("fixture");
    body.fixtures.reserve(fixtures.size());
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        body.fixtures.push_back(readFixture(fixtures[i], reader.context(), i));
    }
    // Needed even when the file has mass data: the builder adds the fixtures first, and Box2D
    // recomputes the mass after each one with density before the file's values replace it.
    checkMassFromFixtures(reader, body);
    body.properties = readProperties(reader);
    return body;
}

void readLimits(const RubeJsonReader& reader, bool& enable, float& lower, float& upper)
{
    enable = reader.getBool("enableLimit");
    lower = bounded(reader, "lowerLimit", kMaxCoordinate);
    upper = bounded(reader, "upperLimit", kMaxCoordinate);
    // The order is checked even when enableLimit is false, because the values are stored in the
    // joint and the limit can be switched on later. Equal limits are allowed.
    if (lower > upper)
    {
        reader.fail("lowerLimit",
                    "lower limit " + std::to_string(lower) + " is above upper limit " + std::to_string(upper));
    }
}

// Normalised in double precision, so that an axis too long to square in float still points the
// right way.
b2Vec2 unitAxis(const RubeJsonReader& reader, const char* key)
{
    const b2Vec2 axis = reader.getVec2(key);
    const double length = std::hypot(static_cast<double>(axis.x), static_cast<double>(axis.y));
    // Without a length there is no direction, and the division below would give NaN. Longer axes
    // need not have unit length in the file: (3, 4) becomes (0.6, 0.8).
    if (!(length >= b2_epsilon))
    {
        reader.fail(key, "the axis has no length");
    }
    return b2Vec2(static_cast<float>(axis.x / length), static_cast<float>(axis.y / length));
}

// Reads the fields common to the joint types, then those of the type. The definition stored in
// joint.def later tells the builder what to create. Springs stay as frequency and damping ratio,
// because converting them takes the masses of bodies that do not exist yet.
Plan::Joint readJoint(const nlohmann::json& object, size_t index, size_t bodyCount)
{
    Plan::Joint joint;
    joint.name = readName(object, objectContext("joint", index, ""));
    const RubeJsonReader reader(object, objectContext("joint", index, joint.name));

    if (!reader.has("type"))
    {
        reader.fail("type", "is missing");
    }
    joint.type = reader.getString("type");
    // The highest valid body index: 3 bodies give 2. No bodies give -1, which the loop below
    // reports in its own words instead of handing getInt an empty range.
    const int maxBody = static_cast<int>(std::min<size_t>(bodyCount, std::numeric_limits<int>::max())) - 1;
    for (const char* key : {"bodyA", "bodyB"})
    {
        if (!reader.has(key))
        {
            reader.fail(key, "is missing");
        }
        if (maxBody < 0)
        {
            reader.fail(key, "the file has no bodies");
        }
    }
    joint.bodyA = reader.getInt("bodyA", 0, 0, maxBody);
    joint.bodyB = reader.getInt("bodyB", 0, 0, maxBody);
    // Box2D asserts when a joint is created between a body and itself.
    if (joint.bodyA == joint.bodyB)
    {
        reader.fail("bodyB", "a joint needs two different bodies; both are body " + std::to_string(joint.bodyA));
    }
    const bool collideConnected = reader.getBool("collideConnected");
    // Read before the type is looked at, so an anchor out of range is refused even in a gear,
    // which uses neither.
    const b2Vec2 anchorA = boundedVec2(reader, "anchorA", kMaxCoordinate);
    const b2Vec2 anchorB = boundedVec2(reader, "anchorB", kMaxCoordinate);

    const std::string& type = joint.type;
    if (type == "revolute")
    {
        b2RevoluteJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.referenceAngle = bounded(reader, "refAngle", kMaxCoordinate);
        readLimits(reader, def.enableLimit, def.lowerAngle, def.upperAngle);
        def.enableMotor = reader.getBool("enableMotor");
        def.motorSpeed = bounded(reader, "motorSpeed", kMaxSpeed);
        def.maxMotorTorque = nonNegative(reader, "maxMotorTorque");
        joint.def = def;
    }
    else if (type == "prismatic")
    {
        b2PrismaticJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        // "localAxisA" wins when a file has both keys.
        def.localAxisA = unitAxis(reader, reader.has("localAxisA") ? "localAxisA" : "localAxis1");
        def.referenceAngle = bounded(reader, "refAngle", kMaxCoordinate);
        readLimits(reader, def.enableLimit, def.lowerTranslation, def.upperTranslation);
        def.enableMotor = reader.getBool("enableMotor");
        def.motorSpeed = bounded(reader, "motorSpeed", kMaxSpeed);
        def.maxMotorForce = nonNegative(reader, "maxMotorForce");
        joint.def = def;
    }
    else if (type == "distance")
    {
        b2DistanceJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        // The definition's minimum and maximum length are left alone here; the builder settles
        // them, since they depend on whether the joint has a spring.
        def.length = nonNegative(reader, "length", kMaxCoordinate);
        joint.frequencyHz = nonNegative(reader, "frequency", kMaxFrequency);
        joint.dampingRatio = nonNegative(reader, "dampingRatio", kMaxFactor);
        joint.def = def;
    }
    else if (type == "rope")
    {
        b2DistanceJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        // def.length keeps its default here and means nothing until the builder copies maxLength
        // into it.
        def.maxLength = nonNegative(reader, "maxLength", kMaxCoordinate);
        joint.def = def;
    }
    else if (type == "wheel")
    {
        b2WheelJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.localAxisA = unitAxis(reader, "localAxisA");
        def.enableMotor = reader.getBool("enableMotor");
        def.motorSpeed = bounded(reader, "motorSpeed", kMaxSpeed);
        def.maxMotorTorque = nonNegative(reader, "maxMotorTorque");
        readLimits(reader, def.enableLimit, def.lowerTranslation, def.upperTranslation);
        joint.frequencyHz = nonNegative(reader, "springFrequency", kMaxFrequency);
        joint.dampingRatio = nonNegative(reader, "springDampingRatio", kMaxFactor);
        joint.def = def;
    }
    else if (type == "weld")
    {
        b2WeldJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.referenceAngle = bounded(reader, "refAngle", kMaxCoordinate);
        joint.frequencyHz = nonNegative(reader, "frequency", kMaxFrequency);
        joint.dampingRatio = nonNegative(reader, "dampingRatio", kMaxFactor);
        joint.def = def;
    }
    else if (type == "friction")
    {
        b2FrictionJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.maxForce = nonNegative(reader, "maxForce");
        def.maxTorque = nonNegative(reader, "maxTorque");
        joint.def = def;
    }
    else if (type == "motor")
    {
        b2MotorJointDef def;
        // Older files keep the linear offset in anchorA; newer ones write both.
        def.linearOffset = reader.has("linearOffset") ? boundedVec2(reader, "linearOffset", kMaxCoordinate) : anchorA;
        def.angularOffset = bounded(reader, "refAngle", kMaxCoordinate);
        def.maxForce = nonNegative(reader, "maxForce");
        def.maxTorque = nonNegative(reader, "maxTorque");
        def.correctionFactor = reader.getFloat("correctionFactor");
        if (def.correctionFactor < 0.0f || def.correctionFactor > 1.0f)
        {
            reader.fail("correctionFactor", "must lie in 0..1, got " + std::to_string(def.correctionFactor));
        }
        joint.def = def;
    }
    else if (type == "mouse")
    {
        b2MouseJointDef def;
        // The grab point, in world coordinates: the joint takes its anchor on body B from it.
        def.target = anchorB;
        def.maxForce = nonNegative(reader, "maxForce");
        joint.frequencyHz = nonNegative(reader, "frequency", kMaxFrequency);
        joint.dampingRatio = nonNegative(reader, "dampingRatio", kMaxFactor);
        // Kept apart from def.target, because the builder moves the joint there only after it has
        // been created at the grab point.
        joint.mouseTarget = boundedVec2(reader, "target", kMaxCoordinate);
        joint.def = def;
    }
    else if (type == "pulley")
    {
        b2PulleyJointDef def;
        def.groundAnchorA = boundedVec2(reader, "groundAnchorA", kMaxCoordinate);
        def.groundAnchorB = boundedVec2(reader, "groundAnchorB", kMaxCoordinate);
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.lengthA = nonNegative(reader, "lengthA", kMaxCoordinate);
        def.lengthB = nonNegative(reader, "lengthB", kMaxCoordinate);
        def.ratio = nonNegative(reader, "ratio", kMaxFactor);
        // A pulley holds lengthA + ratio * lengthB constant, so with a ratio of 0 the B side would
        // not take part. nonNegative alone would let 0 through.
        if (!(def.ratio > b2_epsilon))
        {
            reader.fail("ratio", "must be positive, got " + std::to_string(def.ratio));
        }
        joint.def = def;
    }
    else if (type == "gear")
    {
        b2GearJointDef def;
        def.ratio = bounded(reader, "ratio", kMaxFactor);
        for (const char* key : {"joint1", "joint2"})
        {
            if (!reader.has(key))
            {
                reader.fail(key, "is missing");
            }
        }
        // Accepts any int, because a gear may name a joint that comes later in the file and the
        // number of joints is not known yet. The indices must not be used before checkGears has
        // tested them.
        joint.gearJoint1 =
            reader.getInt("joint1", -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        joint.gearJoint2 =
            reader.getInt("joint2", -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        joint.def = def;
    }
    else
    {
        reader.fail("type", "unknown joint type " + inQuotes(type));
    }

    // This has to follow the branches: each of them replaces joint.def as a whole, so a value set
    // earlier would be lost.
    std::visit([&](auto& def) { def.collideConnected = collideConnected; }, joint.def);
    joint.properties = readProperties(reader);
    return joint;
}

// Gears refer to other joints by file index; those must exist, be revolute or prismatic, and
// drive a dynamic body B (b2GearJoint asserts all three).
void checkGears(const RubeJsonReader& root, const std::vector<Plan::Joint>& joints,
                const std::vector<Plan::Body>& bodies)
{
    for (size_t i = 0; i < joints.size(); ++i)
    {
        const Plan::Joint& gear = joints[i];
        if (gear.type != "gear")
        {
            continue;
        }
        // `joints` keeps the file's order, so the same index finds the raw JSON object that the
        // error context belongs to.
        const RubeJsonReader reader(root.getArray("joint")[i], objectContext("joint", i, gear.name));
        // Tested before the range, so two equal indices that are both out of range are reported as
        // equal.
        if (gear.gearJoint1 == gear.gearJoint2)
        {
            reader.fail("joint2",
                        "a gear needs two different joints; both are joint " + std::to_string(gear.gearJoint1));
        }
        for (const auto& [key, target] : {std::pair{"joint1", gear.gearJoint1}, std::pair{"joint2", gear.gearJoint2}})
        {
            // Must come before the look-up below. With 3 joints, 0 to 2 pass.
            if (target < 0 || static_cast<size_t>(target) >= joints.size())
            {
                reader.fail(key, "joint index " + std::to_string(target) + " is out of range (the file has " +
                                     std::to_string(joints.size()) + " joints)");
            }
            const Plan::Joint& geared = joints[static_cast<size_t>(target)];
            // This also rules out a gear that drives another gear, which is why one extra pass
            // over the joints is enough for the builder.
            if (geared.type != "revolute" && geared.type != "prismatic")
            {
                reader.fail(key, "joint " + std::to_string(target) + " is a " + geared.type +
                                     " joint; a gear needs revolute or prismatic joints");
            }
            // geared.bodyB needs no range check here, as readJoint has already held it to the
            // bodies in the file.
            if (bodies[static_cast<size_t>(geared.bodyB)].def.type != b2_dynamicBody)
            {
                reader.fail(key, "body B of joint " + std::to_string(target) + " must be dynamic for a gear");
            }
        }
    }
}

Plan::Image readImage(const nlohmann::json& object, size_t index, size_t bodyCount)
{
    Plan::Image plan;
    RubeImage& image = plan.image;
    image.name = readName(object, objectContext("image", index, ""));
    const RubeJsonReader reader(object, objectContext("image", index, image.name));

    image.file = reader.getString("file");
    // -1, also the value for a missing field, is the one accepted number that is not the index of
    // a body. With no bodies in the file it is the only one left.
    plan.bodyIndex = reader.getInt("body", -1, -1, static_cast<int>(std::min<size_t>(bodyCount, INT32_MAX)) - 1);
    // The physics does not use an image's placement, so it is read without the size limits that
    // bodies and shapes have.
    image.center = reader.getVec2("center");
    image.angle = reader.getFloat("angle");
    image.scale = reader.getFloat("scale");
    image.aspectScale = reader.getFloat("aspectScale", 1.0f);
    image.flip = reader.getBool("flip");
    image.opacity = reader.getFloat("opacity");
    if (image.opacity < 0.0f || image.opacity > 1.0f)
    {
        reader.fail("opacity", "must lie in 0..1, got " + std::to_string(image.opacity));
    }
    // The range keeps the cast within two filter values; a missing field gives 1.
    image.filter = static_cast<RubeImage::Filter>(reader.getInt("filter", 1, 0, 1));
    image.renderOrder = reader.getFloat("renderOrder");
    // Read only when present, so that an image without a tint keeps the default of RubeImage.
    if (reader.has("colorTint"))
    {
        const std::vector<int> rgba = reader.getIntArray("colorTint", 0, 255);
        if (rgba.size() != 4)
        {
            reader.fail("colorTint", "needs 4 values (RGBA), has " + std::to_string(rgba.size()));
        }
        image.colorTint = Color4B{static_cast<uint8_t>(rgba[0]), static_cast<uint8_t>(rgba[1]),
                                  static_cast<uint8_t>(rgba[2]), static_cast<uint8_t>(rgba[3])};
    }
    image.corners = reader.getVec2Array("corners");
    // The size counts only when the field is there: a file without corners is accepted, one with
    // an empty list is not.
    if (reader.has("corners") && image.corners.size() != 4)
    {
        reader.fail("corners", "needs 4 points, has " + std::to_string(image.corners.size()));
    }
    image.glVertexPointer = reader.getFloatArray("glVertexPointer");
    image.glTexCoordPointer = reader.getFloatArray("glTexCoordPointer");
    // Both lists hold two floats per point, so 8 and 8 values describe 4 points, each with its
    // texture coordinate.
    if (image.glVertexPointer.size() != image.glTexCoordPointer.size() || image.glVertexPointer.size() % 2 != 0)
    {
        reader.fail("glTexCoordPointer", "glVertexPointer (" + std::to_string(image.glVertexPointer.size()) +
                                             " values) and glTexCoordPointer (" +
                                             std::to_string(image.glTexCoordPointer.size()) +
                                             " values) must have the same, even length");
    }
    const int pointCount = static_cast<int>(image.glVertexPointer.size() / 2);
    // Each index must name one of the points: 4 points allow 0 to 3. With no points the upper end
    // is held at 0 so that the range is not empty, which lets an index of 0 through; the next
    // check refuses it.
    image.glDrawElements = reader.getIntArray("glDrawElements", 0, std::max(pointCount - 1, 0));
    if (pointCount == 0 && !image.glDrawElements.empty())
    {
        reader.fail("glDrawElements", "has indices but there are no GL points");
    }
    image.properties = readProperties(reader);
    return plan;
}

} // namespace

// A failed check leaves this function at once, so the caller gets either a whole plan or none.
RubeScenePlan RubeSceneParser::parse(const nlohmann::json& root)
{
    const RubeJsonReader world(root, "world");
    RubeScenePlan plan;
    plan.world = readWorld(world);
    plan.worldProperties = readProperties(world);

    const nlohmann::json& bodies = world.getArray("body");
    plan.bodies.reserve(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        // An entry's position in plan.bodies must equal its index in the file, because joints and
        // images refer to bodies by that number. No entry may be skipped or moved.
        plan.bodies.push_back(readBody(bodies[i], i));
    }

    const nlohmann::json& joints = world.getArray("joint");
    plan.joints.reserve(joints.size());
    for (size_t i = 0; i < joints.size(); ++i)
    {
        plan.joints.push_back(readJoint(joints[i], i, plan.bodies.size()));
    }
    // Joints that gears refer to are known only now. The builder uses the gear indices without
    // testing them again, so this call must stay.
    checkGears(world, plan.joints, plan.bodies);

    const nlohmann::json& images = world.getArray("image");
    plan.images.reserve(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        // plan.bodies is complete by now, so its size gives the valid range for the body an image
        // names.
        plan.images.push_back(readImage(images[i], i, plan.bodies.size()));
    }
    return plan;
}

} // namespace engine
