#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <initializer_list>
#include <variant>
#include <vector>

namespace engine
{

class Value;
class ValueMap;
using ValueVector = std::vector<Value>;

// A string-keyed map of values that keeps its keys in insertion order, as a property-list
// dictionary read from a file keeps the file's order, so a rewrite leaves the order as it was.
// Lookups are linear: the game's dictionaries hold tens of keys, not thousands.
class ValueMap
{
public:
    using Entry = std::pair<std::string, Value>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    size_t size() const;
    bool empty() const;
    bool contains(const std::string& key) const;

    // nullptr when the key is absent.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    // The value under `key`, or a shared null value when absent.
    const Value& at(const std::string& key) const;
    // The value under `key`, inserted as null at the end when absent.
    Value& operator[](const std::string& key);

    // Replaces the value of an existing key in place (its position is kept), or appends.
    void set(const std::string& key, Value value);
    // True when something was removed.
    bool erase(const std::string& key);
    void clear();

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const ValueMap& other) const;

private:
    std::vector<Entry> m_entries;
};

// A dynamically typed value: what a property list holds (dictionaries, arrays, strings,
// integers, reals, booleans) and what the registry and the game pass around.
//
// The `as...` readers convert the way data files need: a string that holds a number reads as
// that number (the segment library stores its numbers as text), a number reads as its decimal
// text, a boolean as 0/1 or "true"/"false". A reader of the wrong container kind (asValueMap on
// an integer) yields an empty container; nothing throws.
class Value
{
public:
    enum class Type
    {
        Null,
        Boolean,
        Integer,
        Real,
        String,
        Vector,
        Map,
    };

    Value();
    Value(bool v);
    Value(int v);
    Value(int64_t v);
    Value(double v);
    Value(float v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type type() const;
    bool isNull() const;
    bool isNumber() const;

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The container itself, for reading and changing in place; a shared empty container
    // (read-only overloads) or a conversion to an empty one (mutable overloads) otherwise.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

    // Same type and same contents, key order included.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> m_storage;
};

} // namespace engine
