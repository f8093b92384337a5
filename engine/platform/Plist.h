#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine
{

// Property lists to and from the engine's value types, through libplist.
//
// Reading takes XML or binary property lists. Integers, reals, booleans, strings, arrays and
// dictionaries map to the Value type of the same kind; dictionaries keep the file's key order.
// A date reads as its ISO 8601 text in UTC ("2020-01-01T00:00:00Z"); data and UID entries have
// no Value form and are left out, with a log line. Integers must fit in a signed 64-bit integer;
// text ends at its first NUL byte.
//
// Writing produces an XML property list. Dictionaries are written in their key order; reals with
// 17 significant digits, so every double reads back exactly. Null values have no property-list
// form: they are left out, with a log line.
class Plist
{
public:
    // nullopt when `bytes` is not a property list (empty, truncated, not XML, a broken binary).
    static std::optional<Value> parse(std::string_view bytes);

    static std::string toXml(const Value& root);
};

} // namespace engine
