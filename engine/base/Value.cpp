/*
 * Stores one dynamically typed value in a variant and converts it when it is read. The numeric
 * readers send strings through parseNumber, and the integer ones send doubles through
 * clampToInt64, so unusable input ends as 0 or a limit instead of an error. The container readers
 * differ by constness: the const ones leave the value alone, the mutable ones replace whatever
 * else it held. ValueMap keeps its entries in a vector and finds keys by scanning it, which is
 * what preserves their order.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/ShortestText.h"

namespace engine
{

namespace
{

// The const readers return references, so they need objects that outlive the call when there is
// nothing of the right kind to refer to.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value kNullValue;

// Reads a number from text the way strtod does (leading spaces, a sign, decimals, exponents);
// text that is not a number reads as 0.
double parseNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // An unmoved `end` means no number was found; the finite check also turns "inf", "nan" and an
    // overflowing "1e999" into 0. Text after the number is ignored, so "12abc" reads as 12.
    if (end == begin || !std::isfinite(value))
    {
        return 0.0;
    }
    return value;
}

int64_t clampToInt64(double v)
{
    // NaN has to be caught first: it compares false with both bounds below and would reach the
    // cast, which is undefined for it.
    if (std::isnan(v))
    {
        return 0;
    }
    // The bounds lie just inside the int64_t range (about 9.223e18), so no value that reaches the
    // cast can overflow it. The cast drops the fraction: -2.7 becomes -2.
    if (v >= 9.2e18)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (v <= -9.2e18)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(v);
}

} // namespace

Value::Value() = default;
Value::Value(bool v) : m_storage(v)
{
}
Value::Value(int v) : m_storage(int64_t{v})
{
}
Value::Value(int64_t v) : m_storage(v)
{
}
Value::Value(double v) : m_storage(v)
{
}
// Widening is exact but keeps the float's rounding: 0.1f later reads as the text
// "0.10000000149011612".
Value::Value(float v) : m_storage(double{v})
{
}
// Without this overload a string literal would pick the bool constructor, since a pointer converts
// to bool before it converts to std::string. Null becomes an empty string, not a null value.
Value::Value(const char* v) : m_storage(std::string(v ? v : ""))
{
}
Value::Value(std::string v) : m_storage(std::move(v))
{
}
Value::Value(ValueVector v) : m_storage(std::move(v))
{
}
Value::Value(ValueMap v) : m_storage(std::move(v))
{
}
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value::Type Value::type() const
{
    // The cast holds only while Type lists its names in the order of the variant's alternatives,
    // with std::monostate first as Null. A new kind must go in the same place in both.
    return static_cast<Type>(m_storage.index());
}

bool Value::isNull() const
{
    return type() == Type::Null;
}

bool Value::isNumber() const
{
    return type() == Type::Integer || type() == Type::Real;
}

bool Value::asBool() const
{
    switch (type())
    {
    case Type::Boolean:
        return std::get<bool>(m_storage);
    case Type::Integer:
        return std::get<int64_t>(m_storage) != 0;
    case Type::Real:
        return std::get<double>(m_storage) != 0.0;
    case Type::String:
    {
        const std::string& s = std::get<std::string>(m_storage);
        // The words are matched with exact case, so "TRUE" is not a number either and reads false;
        // "1" and "0.5" are true through parseNumber.
        return s == "true" || s == "YES" || s == "yes" || parseNumber(s) != 0.0;
    }
    default:
        return false;
    }
}

// Narrows in two steps: a real 3e9 passes asInt64 unchanged and is then held at 2147483647.
int Value::asInt() const
{
    const int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max())
    {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min())
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

int64_t Value::asInt64() const
{
    switch (type())
    {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? 1 : 0;
    case Type::Integer:
        return std::get<int64_t>(m_storage);
    case Type::Real:
        return clampToInt64(std::get<double>(m_storage));
    case Type::String:
        // Text passes through a double, so whole numbers beyond 2^53 may round: "9007199254740993"
        // reads as 9007199254740992. A stored Integer is returned exactly.
        return clampToInt64(parseNumber(std::get<std::string>(m_storage)));
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    // A double beyond a float's range has no float value (the conversion is undefined); it clamps,
    // as the integer readers do, so a reader's own range check sees a huge number. NaN stays NaN.
    const double v = asDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax)
    {
        return std::numeric_limits<float>::max();
    }
    if (v < -kMax)
    {
        return std::numeric_limits<float>::lowest();
    }
    return static_cast<float>(v);
}

double Value::asDouble() const
{
    switch (type())
    {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? 1.0 : 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<int64_t>(m_storage));
    case Type::Real:
        return std::get<double>(m_storage);
    case Type::String:
        return parseNumber(std::get<std::string>(m_storage));
    default:
        return 0.0;
    }
}

std::string Value::asString() const
{
    switch (type())
    {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? "true" : "false";
    case Type::Integer:
        return std::to_string(std::get<int64_t>(m_storage));
    case Type::Real:
    {
        // Shortest text that reads back as the same double.
        return shortestText(std::get<double>(m_storage));
    }
    case Type::String:
        return std::get<std::string>(m_storage);
    default:
        // Null and both container kinds read as empty text.
        return {};
    }
}

const ValueVector& Value::asValueVector() const
{
    if (const auto* v = std::get_if<ValueVector>(&m_storage))
    {
        return *v;
    }
    return kEmptyVector;
}

// Calling this on a string or a number discards it, and a non-const Value selects this overload
// even for a plain read. Read through a const reference to leave the value as it is.
ValueVector& Value::asValueVector()
{
    if (type() != Type::Vector)
    {
        m_storage = ValueVector();
    }
    return std::get<ValueVector>(m_storage);
}

const ValueMap& Value::asValueMap() const
{
    if (const auto* m = std::get_if<ValueMap>(&m_storage))
    {
        return *m;
    }
    return kEmptyMap;
}

// Converts like the mutable asValueVector. A null value turns into a map on first use, so nested
// maps can be built by chaining operator[] and this call.
ValueMap& Value::asValueMap()
{
    if (type() != Type::Map)
    {
        m_storage = ValueMap();
    }
    return std::get<ValueMap>(m_storage);
}

bool Value::operator==(const Value& other) const
{
    // No conversion takes place here: Integer 1 and Real 1.0 are unequal, though both read as 1.
    if (type() != other.type())
    {
        return false;
    }
    switch (type())
    {
    case Type::Null:
        return true;
    case Type::Map:
        return asValueMap() == other.asValueMap();
    case Type::Vector:
        return asValueVector() == other.asValueVector();
    case Type::Boolean:
        return std::get<bool>(m_storage) == std::get<bool>(other.m_storage);
    case Type::Integer:
        return std::get<int64_t>(m_storage) == std::get<int64_t>(other.m_storage);
    case Type::Real:
        // A NaN is unequal to itself, so a value or container holding one does not equal its own
        // copy.
        return std::get<double>(m_storage) == std::get<double>(other.m_storage);
    case Type::String:
        return std::get<std::string>(m_storage) == std::get<std::string>(other.m_storage);
    }
    return false;
}

// Going through `set` keeps keys unique: {a:1, b:2, a:3} ends as a=3, b=2, with `a` still first.
ValueMap::ValueMap(std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries)
    {
        set(e.first, e.second);
    }
}

size_t ValueMap::size() const
{
    return m_entries.size();
}

bool ValueMap::empty() const
{
    return m_entries.empty();
}

bool ValueMap::contains(const std::string& key) const
{
    return find(key) != nullptr;
}

const Value* ValueMap::find(const std::string& key) const
{
    for (const Entry& e : m_entries)
    {
        if (e.first == key)
        {
            return &e.second;
        }
    }
    return nullptr;
}

Value* ValueMap::find(const std::string& key)
{
    for (Entry& e : m_entries)
    {
        if (e.first == key)
        {
            return &e.second;
        }
    }
    return nullptr;
}

// The result for an absent key can be read like any other value, so at("missing").asInt() gives 0
// and nothing is inserted.
const Value& ValueMap::at(const std::string& key) const
{
    const Value* v = find(key);
    return v ? *v : kNullValue;
}

Value& ValueMap::operator[](const std::string& key)
{
    if (Value* v = find(key))
    {
        return *v;
    }
    // Appending may reallocate the vector, so pointers, references and iterators obtained earlier
    // from this map must not be used after a new key goes in.
    m_entries.emplace_back(key, Value());
    return m_entries.back().second;
}

void ValueMap::set(const std::string& key, Value value)
{
    (*this)[key] = std::move(value);
}

bool ValueMap::erase(const std::string& key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (it->first == key)
        {
            // Later entries move down one place and keep their order. The loop must end here
            // because `it` is no longer valid, and with unique keys there is no second match to
            // look for.
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

void ValueMap::clear()
{
    m_entries.clear();
}

// Entries are reachable with their keys writable; changing a key through an iterator skips the
// uniqueness that operator[] maintains.
ValueMap::iterator ValueMap::begin()
{
    return m_entries.begin();
}
ValueMap::iterator ValueMap::end()
{
    return m_entries.end();
}
ValueMap::const_iterator ValueMap::begin() const
{
    return m_entries.begin();
}
ValueMap::const_iterator ValueMap::end() const
{
    return m_entries.end();
}

bool ValueMap::operator==(const ValueMap& other) const
{
    return m_entries == other.m_entries;
}

} // namespace engine
