/*
 * Reads typed fields from one JSON object and turns anything unreadable into an exception. The
 * scalar and list getters look a key up with find(), return the fallback or an empty list when it
 * is absent, and otherwise check or decode the value. The static decoders report failure as
 * nullopt and know nothing of keys, so the getter adds the context, the key and a shortened copy
 * of the value through fail(). Nested objects get a reader of their own that refers into the same
 * JSON tree, which therefore has to stay alive and unchanged.
 */
#include "engine/physics/RubeJsonReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine
{

namespace
{

// -1 marks a character that is no hex digit; 'c' gives 99 - 97 + 10 = 12.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Short description of a JSON value for error texts, cut so a huge value cannot flood the log.
std::string describe(const nlohmann::json& value)
{
    // ASCII-only output lets the cut below fall at any position without splitting a multi-byte
    // character, and the replace handler keeps invalid UTF-8 from throwing a second error while
    // the first is being worded.
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    constexpr size_t kMaxLength = 40;
    // Exactly 40 characters pass whole; longer texts become 40 plus the three dots, 43 in all.
    if (text.size() > kMaxLength)
    {
        text = text.substr(0, kMaxLength) + "...";
    }
    return text;
}

} // namespace

RubeJsonReader::RubeJsonReader(const nlohmann::json& object, std::string context)
    : m_object(object), m_context(std::move(context))
{
    // find() on an array or number would report each key as missing, so without this check the
    // getters would quietly return their fallbacks.
    if (!m_object.is_object())
    {
        fail("is not a JSON object");
    }
}

const std::string& RubeJsonReader::context() const
{
    return m_context;
}

// A key holding JSON null counts as present, so getters throw on it rather than use the fallback.
bool RubeJsonReader::has(const char* key) const
{
    return find(key) != nullptr;
}

const nlohmann::json* RubeJsonReader::find(const char* key) const
{
    const auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

void RubeJsonReader::fail(const char* key, const std::string& what) const
{
    throw RubeSceneError(m_context + ", field \"" + key + "\": " + what);
}

void RubeJsonReader::fail(const std::string& what) const
{
    throw RubeSceneError(m_context + ": " + what);
}

const nlohmann::json& RubeJsonReader::emptyArray()
{
    // Static so that getArray() can return a reference that stays valid after the call.
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}

std::optional<float> RubeJsonReader::decodeFloat(const nlohmann::json& value)
{
    float result = 0.0f;
    if (value.is_number())
    {
        result = static_cast<float>(value.get<double>());
    }
    else if (value.is_string())
    {
        const std::string& text = value.get_ref<const std::string&>();
        // Eight digits of four bits fill the 32-bit pattern exactly, so the shifts below lose
        // nothing. "3f800000" gives 1.0 and "3F8" is refused rather than padded.
        if (text.size() != 8)
        {
            return std::nullopt;
        }
        uint32_t bits = 0;
        for (char c : text)
        {
            const int digit = hexDigitValue(c);
            if (digit < 0)
            {
                return std::nullopt;
            }
            bits = (bits << 4) | static_cast<uint32_t>(digit);
        }
        // Copying the bytes reinterprets the pattern; a cast would convert the integer's value
        // instead.
        std::memcpy(&result, &bits, sizeof result);
    }
    else
    {
        return std::nullopt;
    }
    // Guards both encodings: "7f800000" is a well-formed pattern but means infinity.
    if (!std::isfinite(result))
    {
        return std::nullopt;
    }
    return result;
}

std::optional<b2Vec2> RubeJsonReader::decodeVec2(const nlohmann::json& value)
{
    // The number 0 (integer or real) stands for the zero vector; any other number is not a vector.
    if (value.is_number())
    {
        if (value.get<double>() == 0.0)
        {
            return b2Vec2(0.0f, 0.0f);
        }
        return std::nullopt;
    }
    if (!value.is_object())
    {
        return std::nullopt;
    }
    b2Vec2 result(0.0f, 0.0f);
    // A missing component stays 0, so {"x": 2} gives (2, 0) and {} the zero vector; one that is
    // present but unreadable fails the whole vector.
    if (const auto it = value.find("x"); it != value.end())
    {
        const std::optional<float> x = decodeFloat(*it);
        if (!x)
        {
            return std::nullopt;
        }
        result.x = *x;
    }
    if (const auto it = value.find("y"); it != value.end())
    {
        const std::optional<float> y = decodeFloat(*it);
        if (!y)
        {
            return std::nullopt;
        }
        result.y = *y;
    }
    return result;
}

std::optional<long long> RubeJsonReader::decodeInteger(const nlohmann::json& value)
{
    if (value.is_number_integer())
    {
        // The parser keeps non-negative integers as unsigned, so values above the long long
        // maximum are tested before the cast, which could otherwise turn them negative.
        if (value.is_number_unsigned())
        {
            const uint64_t u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<long long>::max()))
            {
                return std::nullopt;
            }
            return static_cast<long long>(u);
        }
        return value.get<long long>();
    }
    if (value.is_number_float())
    {
        // 3.0 passes as 3, 3.5 does not. The limit lies just under 2^53, below which a double
        // holds each whole number exactly.
        const double d = value.get<double>();
        // Only integral reals well inside the range of long long; everything the format stores as
        // an integer is far smaller.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
        {
            return static_cast<long long>(d);
        }
    }
    return std::nullopt;
}

float RubeJsonReader::getFloat(const char* key, float fallback) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return fallback;
    }
    const std::optional<float> decoded = decodeFloat(*value);
    if (!decoded)
    {
        // fail() does not return, so the dereference below is reached only with a decoded value.
        fail(key, "expected a finite float (a number or 8 hex digits), got " + describe(*value));
    }
    return *decoded;
}

bool RubeJsonReader::getBool(const char* key, bool fallback) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return fallback;
    }
    if (value->is_boolean())
    {
        return value->get<bool>();
    }
    // Some writers store flags as 0 and 1; nothing else is a flag.
    if (const std::optional<long long> number = decodeInteger(*value); number && (*number == 0 || *number == 1))
    {
        return *number == 1;
    }
    fail(key, "expected true or false, got " + describe(*value));
}

std::string RubeJsonReader::getString(const char* key, const std::string& fallback) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return fallback;
    }
    if (!value->is_string())
    {
        fail(key, "expected a string, got " + describe(*value));
    }
    return value->get<std::string>();
}

b2Vec2 RubeJsonReader::getVec2(const char* key, b2Vec2 fallback) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return fallback;
    }
    const std::optional<b2Vec2> decoded = decodeVec2(*value);
    if (!decoded)
    {
        fail(key, "expected a vector {\"x\", \"y\"} of finite floats or 0, got " + describe(*value));
    }
    return *decoded;
}

int RubeJsonReader::getInt(const char* key, int fallback, int minValue, int maxValue) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return fallback;
    }
    const std::optional<long long> decoded = decodeInteger(*value);
    if (!decoded)
    {
        fail(key, "expected an integer, got " + describe(*value));
    }
    // Compared as long long, before the narrowing, so a value too big for int is reported and not
    // wrapped.
    if (*decoded < minValue || *decoded > maxValue)
    {
        fail(key,
             std::to_string(*decoded) + " is outside " + std::to_string(minValue) + ".." + std::to_string(maxValue));
    }
    return static_cast<int>(*decoded);
}

std::vector<b2Vec2> RubeJsonReader::getVec2Array(const char* key) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return {};
    }
    if (!value->is_object())
    {
        fail(key, "expected {\"x\": [...], \"y\": [...]}, got " + describe(*value));
    }
    // Keeps this reader's context, so an error inside the arrays names the field "x" or "y" and
    // not the outer key.
    const RubeJsonReader arrays(*value, m_context);
    const std::vector<float> xs = arrays.getFloatArray("x");
    const std::vector<float> ys = arrays.getFloatArray("y");
    // A missing array counts as empty: both absent give no points, only one absent fails unless
    // the other is empty too.
    if (xs.size() != ys.size())
    {
        fail(key, "has " + std::to_string(xs.size()) + " x values but " + std::to_string(ys.size()) + " y values");
    }
    std::vector<b2Vec2> points;
    points.reserve(xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
    {
        points.emplace_back(xs[i], ys[i]);
    }
    return points;
}

std::vector<float> RubeJsonReader::getFloatArray(const char* key) const
{
    const nlohmann::json& array = getArray(key);
    std::vector<float> values;
    values.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i)
    {
        const std::optional<float> decoded = decodeFloat(array[i]);
        // A bad element throws rather than being skipped, so positions in the result match those
        // in the file.
        if (!decoded)
        {
            fail(key, "element " + std::to_string(i) + " is not a finite float: " + describe(array[i]));
        }
        values.push_back(*decoded);
    }
    return values;
}

std::vector<int> RubeJsonReader::getIntArray(const char* key, int minValue, int maxValue) const
{
    const nlohmann::json& array = getArray(key);
    std::vector<int> values;
    values.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i)
    {
        const std::optional<long long> decoded = decodeInteger(array[i]);
        if (!decoded || *decoded < minValue || *decoded > maxValue)
        {
            fail(key, "element " + std::to_string(i) + " is not an integer in " + std::to_string(minValue) + ".." +
                          std::to_string(maxValue) + ": " + describe(array[i]));
        }
        values.push_back(static_cast<int>(*decoded));
    }
    return values;
}

const nlohmann::json& RubeJsonReader::getArray(const char* key) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr)
    {
        return emptyArray();
    }
    if (!value->is_array())
    {
        fail(key, "expected an array, got " + describe(*value));
    }
    return *value;
}

RubeJsonReader RubeJsonReader::getObject(const char* key) const
{
    const nlohmann::json* value = find(key);
    if (value == nullptr || !value->is_object())
    {
        fail(key, "expected an object");
    }
    // Contexts chain: key "anchor" read under "joint 2" gives "joint 2, anchor" in later errors.
    return RubeJsonReader(*value, m_context + ", " + key);
}

} // namespace engine
