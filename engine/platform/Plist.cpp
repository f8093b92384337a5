#include "engine/platform/Plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "engine/base/Log.h"

namespace engine
{

namespace
{

struct PlistDeleter
{
    void operator()(void* node) const
    {
        plist_free(node);
    }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Seconds from the Unix epoch to 2001-01-01T00:00:00Z, the origin of property-list dates.
constexpr int64_t kPlistEpochUnixSeconds = 978307200;

std::string dateText(plist_t node)
{
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    const std::time_t unixSeconds = static_cast<std::time_t>(kPlistEpochUnixSeconds + seconds);
    std::tm utc{};
    gmtime_r(&unixSeconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Converts one node; nullopt for the kinds that have no Value form (logged here).
std::optional<Value> toValue(plist_t node)
{
    switch (plist_get_node_type(node))
    {
    case PLIST_BOOLEAN:
    {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return Value(v != 0);
    }
    case PLIST_UINT:
    {
        // libplist keeps every integer as 64 bits; a negative one is its two's complement.
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<int64_t>(v));
    }
    case PLIST_REAL:
    {
        double v = 0.0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING:
    {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATE:
        return Value(dateText(node));
    case PLIST_ARRAY:
    {
        ValueVector items;
        const uint32_t count = plist_array_get_size(node);
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (std::optional<Value> item = toValue(plist_array_get_item(node, i)))
            {
                items.push_back(std::move(*item));
            }
        }
        return Value(std::move(items));
    }
    case PLIST_DICT:
    {
        ValueMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;)
        {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item)
            {
                std::free(key);
                break;
            }
            if (std::optional<Value> v = toValue(item))
            {
                map.set(key ? key : "", std::move(*v));
            }
            std::free(key);
        }
        std::free(iter);
        return Value(std::move(map));
    }
    case PLIST_DATA:
        log("Plist: a data entry has no value form; left out");
        return std::nullopt;
    default:
        log("Plist: an entry of unsupported kind %d left out", static_cast<int>(plist_get_node_type(node)));
        return std::nullopt;
    }
}

// nullptr for a null value (logged).
plist_t toNode(const Value& value)
{
    switch (value.type())
    {
    case Value::Type::Boolean:
        return plist_new_bool(value.asBool() ? 1 : 0);
    case Value::Type::Integer:
        return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
    case Value::Type::Real:
        return plist_new_real(value.asDouble());
    case Value::Type::String:
        return plist_new_string(value.asString().c_str());
    case Value::Type::Vector:
    {
        plist_t array = plist_new_array();
        for (const Value& item : value.asValueVector())
        {
            if (plist_t node = toNode(item))
            {
                plist_array_append_item(array, node);
            }
        }
        return array;
    }
    case Value::Type::Map:
    {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.asValueMap())
        {
            if (plist_t node = toNode(item))
            {
                plist_dict_set_item(dict, key.c_str(), node);
            }
        }
        return dict;
    }
    case Value::Type::Null:
        break;
    }
    log("Plist: a null value has no property-list form; left out");
    return nullptr;
}

} // namespace

std::optional<Value> Plist::parse(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
    {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
    {
        return std::nullopt;
    }
    PlistPtr owner(root);
    return toValue(root);
}

std::string Plist::toXml(const Value& root)
{
    PlistPtr node(toNode(root));
    if (!node)
    {
        // An empty dictionary keeps the file a valid property list.
        node.reset(plist_new_dict());
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

} // namespace engine
