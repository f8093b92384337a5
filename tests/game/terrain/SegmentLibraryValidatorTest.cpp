/*
 * Checks which segment libraries the validator accepts and which it refuses, and that a refusal
 * says what is wrong. Most tests start from a small sound library built in memory, change one part
 * of it and look for the matching text in the report. The file test writes its libraries to a
 * temporary directory first, and the shipped library is read from the directory named by an
 * environment variable. The number parser is also tried alone, on values of different kinds.
 */
#include "Classes/SegmentLibraryValidator.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Points run from fromX in equal steps, and toX itself is included only when a step lands on it: 0
// to 1600 by 64 gives 26 points ending at 1600, while 0 to 1200 by 64 stops at 1152. The step must
// be above zero, or the loop would never end.
ValueVector line(float fromX, float toX, float step, float y)
{
    ValueVector points;
    for (float x = fromX; x <= toX; x += step)
    {
        // Coordinates are stored as text such as "32.000000", while the spikes and the hand-made
        // points hold plain numbers, so both forms pass through the validator.
        points.emplace_back(ValueMap{{"x", std::to_string(x)}, {"y", std::to_string(y)}});
    }
    return points;
}

// Three flat segments, 1600 points long, that any rule of the validator accepts.
ValueMap goodLibrary()
{
    ValueVector segments;
    // The segments are identical, so ground at 160 and roof at 600 meet at the same height
    // whichever segment follows which. Raising one whole ground line to 200 is therefore enough to
    // make a cliff at a join.
    for (int i = 0; i < 3; ++i)
    {
        segments.emplace_back(ValueMap{{"down_coor", line(0, 1600, 32, 160)},
                                       {"up_coor", line(0, 1600, 64, 600)},
                                       {"obs", ValueVector{ValueMap{{"x", 400}, {"y", 160}}}},
                                       {"sensor_body", ValueVector{}}});
    }
    return ValueMap{{"Difficult", segments}};
}

// Gives a reference into the given library, so assigning or erasing through it changes that
// library. The array must already be there and hold more than i segments.
ValueMap& segment(ValueMap& root, size_t i)
{
    return root["Difficult"].asValueVector()[i].asValueMap();
}

// A library read from a file: each problem names the file, and a file that is not a library at all
// is one problem, never a crash.
TEST(SegmentLibraryValidator, AFileIsReadAndItsProblemsNameIt)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rovastel-segments-" + std::to_string(std::random_device()()));
    // The directory has to exist before the table of cases is built, because building the table
    // writes the files.
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to the validator.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    ValueMap tooFew = goodLibrary();
    tooFew["Difficult"].asValueVector().pop_back();
    struct Case
    {
        const char* name;
        std::string path;
        bool ok;
        const char* problem;
    };
    const Case cases[] = {
        {"a good library", write("good.plist", engine::Plist::toXml(Value(goodLibrary()))), true, ""},
        {"a bad library", write("few.plist", engine::Plist::toXml(Value(tooFew))), false, "few.plist: "},
        {"an array at the root", write("array.plist", engine::Plist::toXml(Value(ValueVector{}))), false,
         "array.plist: not a property list with a dictionary at its root"},
        {"not a property list", write("noise.plist", "{\"Difficult\": []}"), false,
         "noise.plist: not a property list with a dictionary at its root"},
        {"no such file", (dir / "missing.plist").string(), false, "missing.plist: cannot read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SegmentLibraryValidator::Report report = SegmentLibraryValidator::validateFile(c.path);
        EXPECT_EQ(report.ok(), c.ok) << report.summary();
        for (const std::string& problem : report.problems)
        {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. An empty prefix matches any text, which leaves the good library to be
            // judged by the ok check above.
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        }
    }
    std::error_code ignored;
    // With an error code passed in, a failed clean-up is ignored instead of throwing and failing
    // the test.
    std::filesystem::remove_all(dir, ignored);
}

TEST(SegmentLibraryValidator, ShippedLibraryPasses)
{
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    // A missing variable fails the test here, before the null pointer could be used to build a
    // string.
    ASSERT_NE(assets, nullptr);
    const auto bytes = engine::FileUtils::getInstance()->getDataFromFile(std::string(assets) + "/Difficult.plist");
    ASSERT_TRUE(bytes.has_value());
    const std::optional<Value> root = engine::Plist::parse(*bytes);
    ASSERT_TRUE(root.has_value());
    const SegmentLibraryValidator::Report report = SegmentLibraryValidator::validate(root->asValueMap());
    EXPECT_TRUE(report.ok()) << report.summary();
    const ValueVector& segments = root->asValueMap().at("Difficult").asValueVector();
    EXPECT_GE(segments.size(), 24u);

    // Nearly every ride must end before the course is extended (extensions carry no spikes): the
    // first assembly, ten passes over the library with a 200-point connector before each segment,
    // lasts at least fifteen minutes at the fastest bike's top speed (37.3 m/s, 32 points a metre).
    double points = 0.0;
    for (const Value& segment : segments)
    {
        const ValueVector& ground = segment.asValueMap().at("down_coor").asValueVector();
        // The x of the last ground point counts as the segment's length. A segment 1600 long adds
        // 10 * (1600 + 200) = 18000 points.
        points += 10.0 * (*SegmentLibraryValidator::parseNumber(ground.back().asValueMap().at("x")) + 200.0);
    }
    // Top speed is 37.3 * 32 = 1193.6 points a second, so 900 seconds need 1074240 points. With 24
    // segments that is an average length of about 4276.
    EXPECT_GE(points / (37.3 * 32.0), 15.0 * 60.0);
}

// A roof spot: the ceiling comes down to 190 points over a kicker whose lip is 40 points up, so
// a jump can put a tyre on it while the ride along the ground keeps its room.
TEST(SegmentLibraryValidator, AcceptsALowCeilingOverAKickerWithRoomForTheRider)
{
    ValueMap library = goodLibrary();
    ValueVector ground;
    for (int x = 0; x <= 1600; x += 32)
    {
        // The ramp rises from 0 at x 600 to 40 at x 800, for example 20.8 at x 704, and the next
        // point, x 832, is flat again.
        const float kicker = x >= 600 && x <= 800 ? 40.0f * (x - 600) / 200.0f : 0.0f;
        ground.emplace_back(ValueMap{{"x", x}, {"y", 160.0f + kicker}});
    }
    ValueVector roof;
    for (int x = 0; x <= 1600; x += 64)
    {
        // The low roof spans x 448 to 1088, wider than the ramp on both sides. It leaves 390 - 160
        // = 230 points over flat ground and 390 - 200 = 190 over the lip.
        roof.emplace_back(ValueMap{{"x", x}, {"y", x >= 448 && x <= 1088 ? 390 : 600}});
    }
    // Both new lines begin and end at the usual heights, 160 and 600, so the joins with the
    // neighbouring segments stay level.
    segment(library, 1)["down_coor"] = ground;
    segment(library, 1)["up_coor"] = roof;
    const SegmentLibraryValidator::Report report = SegmentLibraryValidator::validate(library);
    EXPECT_TRUE(report.ok()) << report.summary();
}

// Each row breaks one rule of a sound library; the report must name the problem.
TEST(SegmentLibraryValidator, RefusesEachBrokenRuleWithAReadableProblem)
{
    struct Case
    {
        const char* name;
        std::function<void(ValueMap&)> breakIt;
        const char* expectedText;
    };
    // Point indexes in the rows follow the spacing of the sound library: roof point 4 lies at x
    // 256, so lowering it to 300 leaves 140 points above the ground, less than the 190 accepted in
    // the kicker test.
    const Case cases[] = {
        {"no library key", [](ValueMap& r) { r.erase("Difficult"); }, "no \"Difficult\""},
        {"library not an array", [](ValueMap& r) { r["Difficult"] = Value(3); }, "not an array"},
        {"two segments", [](ValueMap& r) { r["Difficult"].asValueVector().pop_back(); }, "holds 2 segments"},
        {"missing obs", [](ValueMap& r) { segment(r, 1).erase("obs"); }, "segment 1 \"obs\" is missing"},
        {"missing sensor_body", [](ValueMap& r) { segment(r, 2).erase("sensor_body"); }, "\"sensor_body\" is missing"},
        {"roof not an array", [](ValueMap& r) { segment(r, 0)["up_coor"] = Value("x"); },
         "\"up_coor\" is not an array"},
        {"one ground point",
         [](ValueMap& r) {
             segment(r, 0)["down_coor"] = ValueVector{ValueMap{{"x", 0}, {"y", 160}}};
         },
         "has 1 points"},
        {"text that is no number",
         [](ValueMap& r) { segment(r, 2)["down_coor"].asValueVector()[3].asValueMap()["y"] = Value("12abc"); },
         "segment 2 \"down_coor\" point 3 has no number in \"y\""},
        {"point not a dictionary", [](ValueMap& r) { segment(r, 1)["up_coor"].asValueVector()[0] = Value(1); },
         "is not a dictionary"},
        {"too dense", [](ValueMap& r) { segment(r, 0)["down_coor"] = line(0, 1600, 7, 160); }, "points within"},
        {"points too far apart",
         [](ValueMap& r)
         {
             segment(r, 0)["up_coor"] = ValueVector{ValueMap{{"x", 0}, {"y", 600}}, ValueMap{{"x", 1600}, {"y", 600}},
                                                    ValueMap{{"x", 3200}, {"y", 600}}};
         },
         "points 1 and 2 are 1600 points apart"},
        {"shorter than a body window", [](ValueMap& r) { segment(r, 0)["up_coor"] = line(0, 1200, 64, 600); },
         "less than one body window"},
        {"x going back",
         [](ValueMap& r) { segment(r, 1)["down_coor"].asValueVector()[5].asValueMap()["x"] = Value(10); },
         "point 5 does not lie to the right"},
        {"starts too far right", [](ValueMap& r) { segment(r, 0)["down_coor"] = line(1400, 3200, 32, 160); },
         "starts at x 1400"},
        {"cliff at a join", [](ValueMap& r) { segment(r, 2)["down_coor"] = line(0, 1600, 32, 200); }, "cannot follow"},
        {"roof too low",
         [](ValueMap& r) { segment(r, 1)["up_coor"].asValueVector()[4].asValueMap()["y"] = Value(300); },
         "no room for a rider"},
        {"off the screen",
         [](ValueMap& r) { segment(r, 0)["up_coor"].asValueVector()[4].asValueMap()["y"] = Value(800); },
         "off the screen"},
        {"roof low over a crest of another segment",
         [](ValueMap& r)
         {
             // Each change leaves room inside its own segment: 360 - 160 = 200 here, and 600 - 320
             // = 280 in segment 2. Both points lie at x 640, and only roof and ground taken from
             // different segments leave a gap of 40.
             segment(r, 0)["up_coor"].asValueVector()[10].asValueMap()["y"] = Value(360);
             segment(r, 2)["down_coor"].asValueVector()[20].asValueMap()["y"] = Value(320);
         },
         "no bike gets through"},
        {"ten thousand spikes",
         [](ValueMap& r)
         {
             ValueVector spikes;
             for (int i = 0; i < 10000; ++i)
             {
                 // The spikes run from x 400 to 1399.9, all within the ground line, so their
                 // number is what breaks the rule.
                 spikes.emplace_back(ValueMap{{"x", 400.0 + i * 0.1}, {"y", 160}});
             }
             segment(r, 1)["obs"] = spikes;
         },
         "segment 1 \"obs\" holds 10000 points, at most 64"},
        {"a line of absurd length", [](ValueMap& r) { segment(r, 2)["up_coor"] = line(0, 160000, 32, 600); },
         "segment 2 \"up_coor\" holds 5001 points"},
        {"absurdly many segments",
         [](ValueMap& r)
         {
             ValueVector& all = r["Difficult"].asValueVector();
             // The added segments are copies of a sound one, so only the count is wrong.
             all.resize(1000, all[0]);
         },
         "holds 1000 segments, at most 256"},
        {"spike beyond the ground",
         [](ValueMap& r) {
             segment(r, 0)["obs"] = ValueVector{ValueMap{{"x", 2000}, {"y", 160}}};
         },
         "stands outside the ground line"},
    };
    // The unbroken library must pass first; otherwise every row below could be refused for a
    // reason of its own making.
    ASSERT_TRUE(SegmentLibraryValidator::validate(goodLibrary()).ok())
        << SegmentLibraryValidator::validate(goodLibrary()).summary();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh library, so one row's damage never reaches the next.
        ValueMap library = goodLibrary();
        c.breakIt(library);
        const SegmentLibraryValidator::Report report = SegmentLibraryValidator::validate(library);
        EXPECT_FALSE(report.ok());
        // The text may stand anywhere in the summary, so a row still passes when its change causes
        // further problems as well.
        EXPECT_NE(report.summary().find(c.expectedText), std::string::npos) << report.summary();
    }
}

// Both readers convert text with strtod, so anything it would not consume whole is refused.
TEST(SegmentLibraryValidator, ParsesNumbersAsTheReadersDo)
{
    struct Case
    {
        const char* name;
        Value value;
        std::optional<float> expected;
    };
    // Being consumed whole is not enough: "nan" is refused, and so is "1e39", which fits a double
    // but exceeds the largest float, about 3.4e38. SegmentLibrary::read is more lenient, turning
    // too large a number into the largest float and text that is no number into 0.
    const Case cases[] = {
        {"real", Value(12.5), 12.5f},
        {"integer", Value(40), 40.0f},
        {"decimal text", Value("-3.25"), -3.25f},
        {"exponent text", Value("1e2"), 100.0f},
        {"leading spaces", Value("  7"), 7.0f},
        {"trailing junk", Value("12abc"), std::nullopt},
        {"empty text", Value(""), std::nullopt},
        {"not a number", Value("nan"), std::nullopt},
        {"overflows a float", Value("1e39"), std::nullopt},
        {"boolean", Value(true), std::nullopt},
        {"missing", Value(), std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentLibraryValidator::parseNumber(c.value), c.expected);
    }
}

} // namespace
