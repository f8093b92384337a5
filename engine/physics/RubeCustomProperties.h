#pragma once

#include "engine/base/Color.h"

#include <box2d/b2_math.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine
{

// The custom properties the scene editor lets a designer hang on the world, a body, a fixture,
// a joint or an image: named values of six types, kept in file order. Names need not be unique;
// the getters answer the first property with that name and type, or the fallback when there is
// none, so a game asking for an optional tuning value needs no checks of its own.
class RubeCustomProperties
{
public:
    using Value = std::variant<int, float, std::string, bool, b2Vec2, Color4B>;

    struct Property
    {
        std::string name;
        Value value;
    };

    void add(Property property);
    const std::vector<Property>& all() const;
    bool empty() const;

    // Whether a property of that name exists, of any type.
    bool has(std::string_view name) const;

    int getInt(std::string_view name, int fallback = 0) const;
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    std::string getString(std::string_view name, const std::string& fallback = {}) const;
    bool getBool(std::string_view name, bool fallback = false) const;
    b2Vec2 getVec2(std::string_view name, b2Vec2 fallback = b2Vec2(0.0f, 0.0f)) const;
    Color4B getColor(std::string_view name, Color4B fallback = {}) const;

private:
    template <typename T> const T* findValue(std::string_view name) const;

    std::vector<Property> m_properties;
};

} // namespace engine
