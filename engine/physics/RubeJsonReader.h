#pragma once

#include <box2d/b2_math.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{

// Thrown while a scene file is read; its text already names the object and the field. It never
// leaves the loader: RubeScene turns it into the error text of a failed load.
class RubeSceneError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Typed access to one JSON object of a scene file, with the file's rules for missing values and
// number encodings. Each reader carries a context ("body 3 (\"wheel\")") so that every error
// says which object and which field is wrong; a field that is present but cannot be read throws
// RubeSceneError instead of falling back to a default.
//
// Floats may be JSON numbers (narrowed from double to float, which gives back exactly the float
// the editor saved) or strings of exactly 8 hex digits in either case: the IEEE-754 binary32 bit
// pattern, most significant digit first. Values that are not finite are refused, because no field
// of a scene can use them and Box2D asserts on most of them. Vectors are {"x", "y"} objects or the
// number 0 as a shorthand for (0, 0).
class RubeJsonReader
{
public:
    // `object` must outlive the reader.
    RubeJsonReader(const nlohmann::json& object, std::string context);

    const std::string& context() const;
    bool has(const char* key) const;

    // Missing keys give `fallback`.
    float getFloat(const char* key, float fallback = 0.0f) const;
    bool getBool(const char* key, bool fallback = false) const;
    std::string getString(const char* key, const std::string& fallback = {}) const;
    b2Vec2 getVec2(const char* key, b2Vec2 fallback = b2Vec2(0.0f, 0.0f)) const;
    // Integers must lie in [minValue, maxValue]; reals with an integral value are accepted.
    int getInt(const char* key, int fallback, int minValue, int maxValue) const;

    // Parallel "x" and "y" arrays of equal length; a missing key gives an empty list.
    std::vector<b2Vec2> getVec2Array(const char* key) const;
    // Flat arrays; a missing key gives an empty list.
    std::vector<float> getFloatArray(const char* key) const;
    std::vector<int> getIntArray(const char* key, int minValue, int maxValue) const;

    // The array under `key` (empty when missing); anything else present there is an error.
    const nlohmann::json& getArray(const char* key) const;
    // The object under `key`; a missing key or a non-object is an error.
    RubeJsonReader getObject(const char* key) const;

    // Throws RubeSceneError naming this object and `key`.
    [[noreturn]] void fail(const char* key, const std::string& what) const;
    // Throws RubeSceneError naming this object only.
    [[noreturn]] void fail(const std::string& what) const;

    // The decoders behind the getters; nullopt means the value cannot be read as that type.
    static std::optional<float> decodeFloat(const nlohmann::json& value);
    static std::optional<b2Vec2> decodeVec2(const nlohmann::json& value);
    static std::optional<long long> decodeInteger(const nlohmann::json& value);

    // Shared empty array returned for missing lists.
    static const nlohmann::json& emptyArray();

private:
    const nlohmann::json* find(const char* key) const;

    const nlohmann::json& m_object;
    std::string m_context;
};

} // namespace engine
