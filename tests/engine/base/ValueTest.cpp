/*
 * Checks how Value converts between kinds and how ValueMap and nested containers behave. A table
 * drives the scalar readers, with each row giving one stored value and what four readers must
 * return for it. The remaining tests cover float clamping, reading the wrong kind of container,
 * key order and deep copies.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Data files hold numbers as text and flags as numbers; every reader must convert, and text
// that is no number must read as 0, never as garbage.
TEST(Value, ReadersConvertBetweenKinds)
{
    struct Case
    {
        const char* name;
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // The readers do not simply chain: the text "true" is true as a flag yet 0 as a number, and
    // text comes back from asString() unchanged, leading spaces included.
    const Case cases[] = {
        {"integer", Value(42), 42, 42.0, true, "42"},
        {"negative real truncates", Value(-2.7), -2, -2.7, true, "-2.7"},
        {"numeric text", Value("123.5"), 123, 123.5, true, "123.5"},
        {"text with spaces and exponent", Value("  1e2"), 100, 100.0, true, "  1e2"},
        {"text that is no number", Value("abc"), 0, 0.0, false, "abc"},
        {"true text", Value("true"), 0, 0.0, true, "true"},
        {"boolean", Value(true), 1, 1.0, true, "true"},
        {"null", Value(), 0, 0.0, false, ""},
        {"huge real clamps", Value(1e300), 2147483647, 1e300, true, "1e+300"},
        {"infinite text reads as zero", Value("inf"), 0, 0.0, false, "inf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

// Doubles beyond a float's range clamp instead of converting (which is undefined); NaN stays NaN.
TEST(Value, FloatReaderClampsWhatAFloatCannotHold)
{
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::max());
    // lowest() is the most negative float; min() would be the smallest positive normal one.
    EXPECT_EQ(Value("-1e300").asFloat(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(Value(2.5).asFloat(), 2.5f);
    EXPECT_TRUE(std::isnan(Value(std::nan("")).asFloat()));
}

TEST(Value, WrongContainerReadsAsEmptyWithoutThrowing)
{
    const Value number(3);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
}

TEST(ValueMap, KeepsInsertionOrderAndReplacesInPlace)
{
    ValueMap map;
    map.set("zeta", 1);
    map.set("alpha", 2);
    map.set("mid", 3);
    // Setting an existing key changes its value but not its place, so "alpha" stays second in the
    // key list below.
    map.set("alpha", 20);
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
    {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(map.at("alpha").asInt(), 20);
    EXPECT_TRUE(map.at("absent").isNull());
    EXPECT_FALSE(map.contains("absent")) << "at() must not insert";
    // erase() tells whether the key was there, so the second call returns false and two of the
    // three entries remain.
    EXPECT_TRUE(map.erase("zeta"));
    EXPECT_FALSE(map.erase("zeta"));
    EXPECT_EQ(map.size(), 2u);
}

TEST(Value, NestedCopiesAreIndependentAndCompareDeeply)
{
    ValueMap inner{{"count", 2}};
    Value original(ValueMap{{"list", ValueVector{Value(inner), Value("x")}}});
    Value copy = original;
    EXPECT_EQ(copy, original);
    // The writable accessors reach into the copy itself, so this changes a count three levels
    // down; shared storage would make the original read 3 as well.
    copy.asValueMap()["list"].asValueVector()[0].asValueMap().set("count", 3);
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[0].asValueMap().at("count").asInt(), 2);
    EXPECT_FALSE(Value(1) == Value(1.0)) << "an integer and a real are different plist types";
}

} // namespace
