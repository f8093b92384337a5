#pragma once

#include <box2d/b2_body.h>

#include <cstdint>
#include <cstring>

namespace engine
{

// Game rules recognise bodies by a tag: a constant text kept in the body's user data (Box2D 2.4
// stores a uintptr_t there, b2BodyUserData::pointer). Tags must be texts with static storage,
// such as string literals; they are compared as text, never by address.

inline void setBodyTag(b2Body& body, const char* tag)
{
    body.GetUserData().pointer = reinterpret_cast<uintptr_t>(tag);
}

// Null when the body carries no tag.
inline const char* bodyTag(const b2Body& body)
{
    return reinterpret_cast<const char*>(const_cast<b2Body&>(body).GetUserData().pointer);
}

inline bool bodyHasTag(const b2Body& body, const char* tag)
{
    const char* own = bodyTag(body);
    return own != nullptr && tag != nullptr && std::strcmp(own, tag) == 0;
}

} // namespace engine
