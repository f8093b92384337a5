/*
 * Stores named values in a list and finds them by a linear scan in the order they were added. The
 * typed getters share one search, findValue, which matches both name and type and hands back a
 * pointer; each getter then copies that value or returns its fallback.
 */
#include "engine/physics/RubeCustomProperties.h"

namespace engine
{

void RubeCustomProperties::add(Property property)
{
    m_properties.push_back(std::move(property));
}

const std::vector<RubeCustomProperties::Property>& RubeCustomProperties::all() const
{
    return m_properties;
}

bool RubeCustomProperties::empty() const
{
    return m_properties.empty();
}

bool RubeCustomProperties::has(std::string_view name) const
{
    for (const Property& property : m_properties)
    {
        if (property.name == name)
        {
            return true;
        }
    }
    return false;
}

// The pointer aims into m_properties, so a later add() may leave it dangling.
template <typename T> const T* RubeCustomProperties::findValue(std::string_view name) const
{
    for (const Property& property : m_properties)
    {
        if (property.name == name)
        {
            // A match of another type is passed over and the scan goes on. With "speed" stored as
            // int 3 and then as float 2.5, getFloat gives 2.5; with only the int it gives the
            // fallback, since nothing is converted.
            if (const T* value = std::get_if<T>(&property.value))
            {
                return value;
            }
        }
    }
    return nullptr;
}

int RubeCustomProperties::getInt(std::string_view name, int fallback) const
{
    const int* value = findValue<int>(name);
    return value ? *value : fallback;
}

float RubeCustomProperties::getFloat(std::string_view name, float fallback) const
{
    const float* value = findValue<float>(name);
    return value ? *value : fallback;
}

std::string RubeCustomProperties::getString(std::string_view name, const std::string& fallback) const
{
    const std::string* value = findValue<std::string>(name);
    return value ? *value : fallback;
}

bool RubeCustomProperties::getBool(std::string_view name, bool fallback) const
{
    const bool* value = findValue<bool>(name);
    return value ? *value : fallback;
}

b2Vec2 RubeCustomProperties::getVec2(std::string_view name, b2Vec2 fallback) const
{
    const b2Vec2* value = findValue<b2Vec2>(name);
    return value ? *value : fallback;
}

Color4B RubeCustomProperties::getColor(std::string_view name, Color4B fallback) const
{
    const Color4B* value = findValue<Color4B>(name);
    return value ? *value : fallback;
}

} // namespace engine
