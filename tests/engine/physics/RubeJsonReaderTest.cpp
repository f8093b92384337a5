/*
 * Turns JSON values into floats, vectors, integers and flags by two routes and checks what each
 * refuses. The static decoders report a refusal as an empty optional, while a reader built over
 * one JSON object looks keys up, falls back when one is absent and throws RubeSceneError when a
 * value is there but unusable. The reader is given a description of its owner, which leads the
 * error text. The tables pair a JSON text with its expected result, and one loop per table runs
 * them.
 */
#include "engine/physics/RubeJsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Every number encoding a scene file may use, and the faults that must be refused rather than
// guessed at.
namespace
{

using engine::RubeJsonReader;
using nlohmann::json;

TEST(RubeJsonReader, DecodesEveryFloatEncodingAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        const char* json;
        // Empty means that decodeFloat must refuse the value, so comparing two optionals checks
        // refusal and number at once.
        std::optional<float> expected;
    };
    // A hex string holds the eight digits of a single-precision bit pattern, sign first: 3F800000
    // has exponent 127 and a zero mantissa, which gives 1.0.
    const Case cases[] = {
        {"integer", "2", 2.0f},
        {"integer zero", "0", 0.0f},
        {"integer one", "1", 1.0f},
        {"negative integer", "-3", -3.0f},
        {"real", "0.25", 0.25f},
        {"float widened to double", "0.2000000029802322", 0.2f},
        {"three-digit exponent", "1.012496042562816e-007", 1.012496042562816e-7f},
        {"hex one", "\"3F800000\"", 1.0f},
        {"hex minus one", "\"BF800000\"", -1.0f},
        {"hex ten", "\"41200000\"", 10.0f},
        {"hex pi", "\"40490FDB\"", 3.14159274f},
        {"hex lower case", "\"3e4ccccd\"", 0.2f},
        {"hex mixed case", "\"3dCcCcCd\"", 0.1f},
        {"hex zero", "\"00000000\"", 0.0f},
        {"seven digits", "\"3F80000\"", std::nullopt},
        {"nine digits", "\"3F8000000\"", std::nullopt},
        {"non-hex character", "\"3F80000G\"", std::nullopt},
        {"prefixed hex", "\"0x3F8000\"", std::nullopt},
        {"decimal in a string", "\"1.500000\"", std::nullopt},
        {"empty string", "\"\"", std::nullopt},
        {"hex infinity", "\"7F800000\"", std::nullopt},
        {"hex NaN", "\"7FC00000\"", std::nullopt},
        {"beyond float range", "1e39", std::nullopt},
        {"bool", "true", std::nullopt},
        {"null", "null", std::nullopt},
        {"array", "[1]", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The comparison is exact, so a double such as 0.2000000029802322 must narrow to the very
        // float 0.2f names, not to a neighbour.
        EXPECT_EQ(RubeJsonReader::decodeFloat(json::parse(c.json)), c.expected);
    }

    // The sign of zero survives: -0.0 is a distinct bit pattern.
    const std::optional<float> negativeZero = RubeJsonReader::decodeFloat(json("80000000"));
    ASSERT_TRUE(negativeZero);
    // Comparing with == would not do, because -0.0f equals 0.0f.
    EXPECT_TRUE(std::signbit(*negativeZero));
}

TEST(RubeJsonReader, DecodesVectorsInEveryForm)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::optional<b2Vec2> expected;
    };
    // A missing component counts as zero, but one that is present and unreadable refuses the whole
    // vector.
    const Case cases[] = {
        {"object", R"({"x": 1.5, "y": -2})", b2Vec2(1.5f, -2.0f)},
        {"zero shorthand", "0", b2Vec2(0.0f, 0.0f)},
        {"real zero shorthand", "0.0", b2Vec2(0.0f, 0.0f)},
        {"mixed encodings", R"({"x": "3F800000", "y": 0.5})", b2Vec2(1.0f, 0.5f)},
        {"missing component", R"({"x": 3})", b2Vec2(3.0f, 0.0f)},
        {"empty object", "{}", b2Vec2(0.0f, 0.0f)},
        {"other number", "5", std::nullopt},
        {"zero as a string", "\"0\"", std::nullopt},
        {"bad component", R"({"x": "zz", "y": 0})", std::nullopt},
        {"pair as an array", "[1, 2]", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<b2Vec2> decoded = RubeJsonReader::decodeVec2(json::parse(c.json));
        // Fatal, because the lines below read the expected value whenever decoding succeeded.
        ASSERT_EQ(decoded.has_value(), c.expected.has_value());
        if (decoded)
        {
            EXPECT_EQ(decoded->x, c.expected->x);
            EXPECT_EQ(decoded->y, c.expected->y);
        }
    }
}

TEST(RubeJsonReader, ReadsParallelVectorArraysAndRefusesMismatchedLengths)
{
    const json object = json::parse(R"({
        "good": {"x": [0, "3F800000", 2.5], "y": [1, -1, "c0000000"]},
        "short": {"x": [0, 1, 2], "y": [0, 1]},
        "flat": [0, 1, 2, 3]
    })");
    const RubeJsonReader reader(object, "body 2 (\"crate\")");

    const std::vector<b2Vec2> points = reader.getVec2Array("good");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 1.0f);
    EXPECT_EQ(points[2].x, 2.5f);
    EXPECT_EQ(points[2].y, -2.0f);
    EXPECT_TRUE(reader.getVec2Array("missing").empty());

    // Caught by hand rather than with EXPECT_THROW, since the text matters too: it must name the
    // owner, the field and both counts.
    try
    {
        reader.getVec2Array("short");
        ADD_FAILURE() << "mismatched lengths were accepted";
    }
    catch (const engine::RubeSceneError& error)
    {
        EXPECT_STREQ(error.what(), "body 2 (\"crate\"), field \"short\": has 3 x values but 2 y values");
    }
    EXPECT_THROW(reader.getVec2Array("flat"), engine::RubeSceneError);
}

TEST(RubeJsonReader, IntegersAndFlagsAreCheckedAgainstTheirRange)
{
    const json object = json::parse(R"({"two": 2, "twoReal": 2.0, "half": 2.5, "big": 70000, "hex": "00000002",
                                        "yes": true, "one": 1, "seven": 7})");
    const RubeJsonReader reader(object, "fixture");
    EXPECT_EQ(reader.getInt("two", 0, 0, 2), 2);
    // A real without a fraction passes as an integer, while 2.5 below does not.
    EXPECT_EQ(reader.getInt("twoReal", 0, 0, 2), 2);
    // The fallback 9 lies outside 0..2 and still comes back, so the range binds only values found
    // in the file.
    EXPECT_EQ(reader.getInt("absent", 9, 0, 2), 9);
    EXPECT_THROW(reader.getInt("half", 0, 0, 5), engine::RubeSceneError);
    EXPECT_THROW(reader.getInt("big", 0, 0, 0xFFFF), engine::RubeSceneError);
    // Hex is for floats only.
    EXPECT_THROW(reader.getInt("hex", 0, 0, 5), engine::RubeSceneError);

    EXPECT_TRUE(reader.getBool("yes"));
    EXPECT_TRUE(reader.getBool("one"));
    EXPECT_TRUE(reader.getBool("absent", true));
    // The integer 1 may stand for true, but 7 is refused rather than taken as non-zero.
    EXPECT_THROW(reader.getBool("seven"), engine::RubeSceneError);
}

} // namespace
