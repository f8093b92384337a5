#include "engine/platform/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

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

// Nesting deeper than this is refused before libplist sees the bytes: its parser and its free
// recurse once per level, so a small hostile file could otherwise exhaust the stack. The game's
// data files nest four or five levels deep.
constexpr int kMaxDepth = 256;
// A binary property list may refer to one object from many places; libplist expands every
// reference into a copy, so a few hundred bytes can describe an exponential tree. Trees larger
// than this are refused.
constexpr uint64_t kMaxBinaryNodes = 2'000'000;

bool startsWith(std::string_view text, size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The deepest nesting of <array> and <dict> elements, counted lexically (comments and CDATA
// skipped; self-closing elements do not nest).
bool xmlDepthWithinLimit(std::string_view xml)
{
    int depth = 0;
    for (size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1))
    {
        if (startsWith(xml, i, "<!--"))
        {
            i = xml.find("-->", i);
        }
        else if (startsWith(xml, i, "<![CDATA["))
        {
            i = xml.find("]]>", i);
        }
        else if (startsWith(xml, i, "</array") || startsWith(xml, i, "</dict"))
        {
            --depth;
        }
        else if (startsWith(xml, i, "<array") || startsWith(xml, i, "<dict"))
        {
            const size_t close = xml.find('>', i);
            if (close == std::string_view::npos)
            {
                return true;
            }
            if (xml[close - 1] != '/' && ++depth > kMaxDepth)
            {
                return false;
            }
            i = close;
        }
        if (i == std::string_view::npos)
        {
            break;
        }
    }
    return true;
}

uint64_t readBigEndian(std::string_view bytes, size_t at, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
    {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// Walks the object graph of a binary property list (without building anything) and checks that
// it is well formed, free of cycles, at most kMaxDepth deep, at most kMaxBinaryNodes large once
// expanded, and that its dictionary keys are strings libplist can take. Each object is visited
// once.
bool binaryShapeWithinLimits(std::string_view bytes)
{
    constexpr size_t kHeader = 8;
    constexpr size_t kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer)
    {
        return false;
    }
    const size_t trailer = bytes.size() - kTrailer;
    const size_t offsetSize = static_cast<uint8_t>(bytes[trailer + 6]);
    const size_t refSize = static_cast<uint8_t>(bytes[trailer + 7]);
    const uint64_t objectCount = readBigEndian(bytes, trailer + 8, 8);
    const uint64_t top = readBigEndian(bytes, trailer + 16, 8);
    const uint64_t tableOffset = readBigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0 ||
        top >= objectCount || tableOffset < kHeader || tableOffset > trailer ||
        objectCount > (trailer - tableOffset) / offsetSize)
    {
        return false;
    }

    // An object's kind (the marker's high nibble), its element count, and where its contents
    // start; false when the object lies outside the object area.
    auto header = [&](uint64_t index, uint8_t* kind, uint64_t* count, uint64_t* at) {
        const uint64_t offset = readBigEndian(bytes, tableOffset + index * offsetSize, offsetSize);
        if (offset < kHeader || offset >= tableOffset)
        {
            return false;
        }
        const uint8_t marker = static_cast<uint8_t>(bytes[offset]);
        *kind = marker >> 4;
        *count = marker & 0x0f;
        *at = offset + 1;
        const bool counted = *kind == 0x4 || *kind == 0x5 || *kind == 0x6 || *kind >= 0xA;
        if (*count == 0x0f && counted)
        {
            if (*at >= tableOffset || (static_cast<uint8_t>(bytes[*at]) >> 4) != 0x1)
            {
                return false;
            }
            const size_t width = size_t{1} << (static_cast<uint8_t>(bytes[*at]) & 0x0f);
            if (width > 8 || *at + 1 + width > tableOffset)
            {
                return false;
            }
            *count = readBigEndian(bytes, *at + 1, width);
            *at += 1 + width;
        }
        return true;
    };

    // libplist aborts on a dictionary key that holds a NUL character, so every key must be a
    // string (ASCII or UTF-16) without one.
    auto isCleanKey = [&](uint64_t index) {
        uint8_t kind = 0;
        uint64_t count = 0;
        uint64_t at = 0;
        if (!header(index, &kind, &count, &at) || (kind != 0x5 && kind != 0x6))
        {
            return false;
        }
        const uint64_t unit = kind == 0x5 ? 1 : 2;
        if (count > (tableOffset - at) / unit)
        {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i)
        {
            if (readBigEndian(bytes, at + i * unit, unit) == 0)
            {
                return false;
            }
        }
        return true;
    };

    // The references held by object `index`; false when the object is malformed.
    auto children = [&](uint64_t index, std::vector<uint64_t>& out) {
        out.clear();
        uint8_t kind = 0;
        uint64_t count = 0;
        uint64_t at = 0;
        if (!header(index, &kind, &count, &at))
        {
            return false;
        }
        if (kind != 0xA && kind != 0xC && kind != 0xD)
        {
            return true;
        }
        const uint64_t refs = kind == 0xD ? count * 2 : count;
        if (count > tableOffset || refs > (tableOffset - at) / refSize)
        {
            return false;
        }
        for (uint64_t r = 0; r < refs; ++r)
        {
            const uint64_t child = readBigEndian(bytes, at + r * refSize, refSize);
            if (child >= objectCount || (kind == 0xD && r < count && !isCleanKey(child)))
            {
                return false;
            }
            out.push_back(child);
        }
        return true;
    };

    // Iterative depth-first walk: state 0 unseen, 1 on the current path, 2 finished.
    std::vector<uint8_t> state(objectCount, 0);
    std::vector<int> depth(objectCount, 0);
    std::vector<uint64_t> nodes(objectCount, 0);
    struct Frame
    {
        uint64_t index;
        std::vector<uint64_t> children;
        size_t next;
    };
    std::vector<Frame> path;
    path.push_back({top, {}, 0});
    if (!children(top, path.back().children))
    {
        return false;
    }
    state[top] = 1;
    while (!path.empty())
    {
        Frame& frame = path.back();
        if (frame.next < frame.children.size())
        {
            const uint64_t child = frame.children[frame.next++];
            if (state[child] == 1)
            {
                return false;
            }
            if (state[child] == 0)
            {
                if (path.size() >= static_cast<size_t>(kMaxDepth))
                {
                    return false;
                }
                Frame inner{child, {}, 0};
                if (!children(child, inner.children))
                {
                    return false;
                }
                state[child] = 1;
                path.push_back(std::move(inner));
            }
            continue;
        }
        int deepest = 0;
        uint64_t total = 1;
        for (const uint64_t child : frame.children)
        {
            deepest = std::max(deepest, depth[child]);
            total = std::min(total + nodes[child], kMaxBinaryNodes + 1);
        }
        depth[frame.index] = deepest + 1;
        nodes[frame.index] = total;
        state[frame.index] = 2;
        path.pop_back();
    }
    return depth[top] <= kMaxDepth && nodes[top] <= kMaxBinaryNodes;
}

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
        // The writer takes C strings, as keys always are, so text ends at its first NUL byte on
        // the way in too: whatever is read writes back the same.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, ::strnlen(text, length)) : std::string());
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
    const bool binary = plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
    if (binary ? !binaryShapeWithinLimits(bytes) : !xmlDepthWithinLimit(bytes))
    {
        log("Plist: refused a property list that is malformed, nested too deeply or too large");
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
