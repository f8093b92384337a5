#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Plist.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace
{

const std::string kBridge = ROVASTEL_SOURCE_DIR "/tests/engine/platform/plist_bridge.py";

// Runs a program with its arguments (no shell) and returns what it printed, or nullopt when it
// could not run or did not exit with 0.
std::optional<std::string> run(const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0)
    {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
        {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    {
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return std::nullopt;
    }
    return text;
}

std::string hexReal(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The bridge script's tagged JSON, which carries every type and the key order.
nlohmann::json tagged(const Value& value)
{
    switch (value.type())
    {
    case Value::Type::Boolean:
        return {{"bool", value.asBool()}};
    case Value::Type::Integer:
        return {{"int", value.asInt64()}};
    case Value::Type::Real:
        return {{"real", hexReal(value.asDouble())}};
    case Value::Type::String:
        return {{"string", value.asString()}};
    case Value::Type::Vector:
    {
        nlohmann::json items = nlohmann::json::array();
        for (const Value& item : value.asValueVector())
        {
            items.push_back(tagged(item));
        }
        return {{"array", items}};
    }
    case Value::Type::Map:
    {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& [key, item] : value.asValueMap())
        {
            entries.push_back(nlohmann::json::array({key, tagged(item)}));
        }
        return {{"dict", entries}};
    }
    case Value::Type::Null:
        break;
    }
    return nullptr;
}

Value untagged(const nlohmann::json& json)
{
    const std::string kind = json.begin().key();
    const nlohmann::json& payload = json.begin().value();
    if (kind == "bool")
    {
        return Value(payload.get<bool>());
    }
    if (kind == "int")
    {
        return Value(payload.get<int64_t>());
    }
    if (kind == "real")
    {
        return Value(std::strtod(payload.get<std::string>().c_str(), nullptr));
    }
    if (kind == "string" || kind == "date")
    {
        return Value(payload.get<std::string>());
    }
    if (kind == "array")
    {
        ValueVector items;
        for (const nlohmann::json& item : payload)
        {
            items.push_back(untagged(item));
        }
        return Value(std::move(items));
    }
    ValueMap map;
    for (const nlohmann::json& entry : payload)
    {
        map.set(entry[0].get<std::string>(), untagged(entry[1]));
    }
    return Value(std::move(map));
}

// A binary property list of `levels` arrays, each holding `copies` references to the next one
// and the last one empty; with `selfReference` a single array that holds itself.
std::string binaryChain(int levels, int copies, bool selfReference = false)
{
    std::string bytes = "bplist00";
    std::vector<uint32_t> offsets;
    auto bigEndian = [&bytes](uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
        {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    };
    if (selfReference)
    {
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        bytes.push_back('\xa1');
        bigEndian(0, 4);
    }
    for (int i = 0; !selfReference && i < levels; ++i)
    {
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        const bool last = i == levels - 1;
        bytes.push_back(static_cast<char>(0xa0 | (last ? 0 : copies)));
        for (int c = 0; !last && c < copies; ++c)
        {
            bigEndian(static_cast<uint64_t>(i + 1), 4);
        }
    }
    const size_t table = bytes.size();
    for (const uint32_t offset : offsets)
    {
        bigEndian(offset, 4);
    }
    bytes.append(6, '\0');
    bytes.push_back(4);
    bytes.push_back(4);
    bigEndian(offsets.size(), 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    return bytes;
}

// A binary property list of one dictionary whose only key is `key` (ASCII) and whose value is
// the integer 1.
std::string binaryWithKey(const std::string& key)
{
    std::string bytes = "bplist00";
    bytes += std::string("\xd1\x01\x02", 3);
    bytes.push_back(static_cast<char>(0x50 | key.size()));
    bytes += key;
    const size_t value = bytes.size();
    bytes += std::string("\x10\x01", 2);
    const size_t table = bytes.size();
    bytes.push_back(8);
    bytes.push_back(11);
    bytes.push_back(static_cast<char>(value));
    bytes.append(6, '\0');
    bytes.push_back(1);
    bytes.push_back(1);
    for (const uint64_t field : {uint64_t{3}, uint64_t{0}, uint64_t{table}})
    {
        for (int i = 7; i >= 0; --i)
        {
            bytes.push_back(static_cast<char>((field >> (8 * i)) & 0xff));
        }
    }
    return bytes;
}

std::string xmlNest(int levels)
{
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i)
    {
        xml += i % 2 ? "<dict><key>k</key>" : "<array>";
    }
    xml += "<array/>";
    for (int i = levels - 1; i >= 0; --i)
    {
        xml += i % 2 ? "</dict>" : "</array>";
    }
    return xml + "</plist>";
}

// Every kind of value, and the values that writers and readers tend to get wrong: keys out of
// alphabetical order, a whole number stored as a real, the ends of the 64-bit range, the
// smallest denormal, text that needs escaping or has spaces at its ends, text that looks like
// a number, empty containers, and dictionaries inside arrays inside dictionaries.
Value fixture()
{
    ValueMap segment;
    segment.set("width", 1280.5);
    segment.set("points", Value(ValueVector{Value("0.0"), Value("12.25"), Value(-3)}));
    segment.set("closed", false);
    ValueMap second;
    second.set("b", 2);
    second.set("a", 1);

    ValueMap root;
    root.set("zeta", 42);
    root.set("alpha", -1);
    root.set("largest", std::numeric_limits<int64_t>::max());
    root.set("smallest", std::numeric_limits<int64_t>::min());
    root.set("tenth", 0.1);
    root.set("whole real", 2.0);
    root.set("huge", 1e300);
    root.set("denormal", 5e-324);
    root.set("infinity", std::numeric_limits<double>::infinity());
    root.set("yes", true);
    root.set("no", false);
    root.set("empty", "");
    root.set("markup", "<a & b> \"quoted\" 'single' ]]>");
    root.set("spaces", "  two spaces\n\tsecond line  ");
    root.set("unicode", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93");
    root.set("number text", "012");
    root.set("<key & markup>", 1);
    root.set("schl\xc3\xbcssel \xe2\x9c\x93", 3);
    root.set("empty array", Value(ValueVector{}));
    root.set("empty dict", Value(ValueMap{}));
    root.set("segments", Value(ValueVector{Value(segment), Value(second), Value(ValueVector{Value(ValueVector{})})}));
    return Value(root);
}

} // namespace

TEST(Plist, RoundTripThroughOurWriterKeepsValuesTypesAndOrder)
{
    const Value original = fixture();
    const std::optional<Value> back = Plist::parse(Plist::toXml(original));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
    EXPECT_EQ(back->asValueMap().at("whole real").type(), Value::Type::Real);
}

// Python's plistlib is an independent implementation: what we write it must read as we meant
// it, and what it writes (XML and binary) we must read as it meant it.
TEST(Plist, AgreesWithPythonPlistlibBothWays)
{
    TempFolder folder;
    const Value original = fixture();

    const std::string ours = folder.write("ours.plist", Plist::toXml(original));
    const std::optional<std::string> described = run({"python3", kBridge, "describe", ours});
    ASSERT_TRUE(described.has_value()) << "python3 could not read our file";
    EXPECT_EQ(untagged(nlohmann::json::parse(*described)), original);

    const std::string json = folder.write("value.json", tagged(original).dump());
    const std::string xml = folder.path() + "theirs.plist";
    const std::string binary = folder.path() + "theirs.bplist";
    ASSERT_TRUE(run({"python3", kBridge, "make", json, xml, binary}).has_value());
    for (const std::string& name : {std::string("theirs.plist"), std::string("theirs.bplist")})
    {
        SCOPED_TRACE(name);
        const std::optional<Value> read = Plist::parse(folder.read(name));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, original);
    }
}

// Dates come through as UTC text in both encodings; data has no value form and is left out.
TEST(Plist, ReadsDatesAsTextAndLeavesDataOut)
{
    TempFolder folder;
    const std::string json = folder.write(
        "date.json", R"({"dict": [["when", {"date": "2020-02-29T12:34:56Z"}], ["after", {"int": 1}]]})");
    ASSERT_TRUE(run({"python3", kBridge, "make", json, folder.path() + "d.plist", folder.path() + "d.bplist"}).has_value());
    for (const char* name : {"d.plist", "d.bplist"})
    {
        SCOPED_TRACE(name);
        const std::optional<Value> read = Plist::parse(folder.read(name));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, Value(ValueMap{{"when", "2020-02-29T12:34:56Z"}, {"after", 1}}));
    }

    LogCapture logged;
    const std::optional<Value> withData = Plist::parse(
        "<plist version=\"1.0\"><dict><key>blob</key><data>AAEC</data><key>kept</key><true/></dict></plist>");
    ASSERT_TRUE(withData.has_value());
    EXPECT_EQ(*withData, Value(ValueMap{{"kept", true}}));
    EXPECT_TRUE(logged.contains("data"));
}

TEST(Plist, RefusesWhatIsNotAPropertyList)
{
    const std::string xml = Plist::toXml(fixture());
    const std::optional<std::string> binaryText = [] {
        TempFolder folder;
        const std::string json = folder.write("v.json", tagged(fixture()).dump());
        if (!run({"python3", kBridge, "make", json, folder.path() + "v.plist", folder.path() + "v.bplist"}))
        {
            return std::optional<std::string>();
        }
        return std::optional<std::string>(folder.read("v.bplist"));
    }();
    ASSERT_TRUE(binaryText.has_value());

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"plain text", "segments = 3"},
        {"unclosed value", "<plist><dict><key>a</key><integer>1"},
        {"mismatched tags", "<plist><dict><key>a</key><string>x</dict></plist>"},
        {"value without key", "<plist><dict><integer>1</integer></dict></plist>"},
        {"XML cut in half", xml.substr(0, xml.size() / 2)},
        {"XML cut inside the first value", xml.substr(0, xml.find("<integer>") + 10)},
        {"binary magic only", "bplist00"},
        {"binary cut in half", binaryText->substr(0, binaryText->size() / 2)},
        {"binary without its trailer", binaryText->substr(0, binaryText->size() - 8)},
        // Shapes that would exhaust the stack or the memory of the reader: refused up front.
        {"XML nested 100000 deep", xmlNest(100000)},
        {"XML nested 300 deep", xmlNest(300)},
        {"binary nested 100000 deep", binaryChain(100000, 1)},
        {"binary array holding itself", binaryChain(1, 1, true)},
        {"binary doubling 40 times", binaryChain(40, 2)},
        {"binary key holding a NUL", binaryWithKey(std::string("a\0b", 3))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Plist::parse(c.bytes).has_value());
    }

    // Ordinary depths and shared objects of modest size still read.
    for (const std::string& bytes : {xmlNest(100), binaryChain(100, 1), binaryChain(12, 2)})
    {
        EXPECT_TRUE(Plist::parse(bytes).has_value());
    }
    EXPECT_EQ(Plist::parse(binaryWithKey("azb")), Value(ValueMap{{"azb", 1}}));
}

TEST(Plist, WriterLeavesNullsOutAndSaysSo)
{
    LogCapture logged;
    ValueMap map{{"missing", Value()}, {"kept", 1}};
    map.set("list", Value(ValueVector{Value(), Value("x")}));
    const std::optional<Value> back = Plist::parse(Plist::toXml(Value(map)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Value(ValueMap{{"kept", 1}, {"list", Value(ValueVector{Value("x")})}}));
    EXPECT_TRUE(logged.contains("null"));
}

// A raw NUL inside XML text (not valid XML, but libplist takes it) would make what we read differ
// from what we write back, since text reaches the writer as a C string.
TEST(Plist, TextEndsAtItsFirstNulByte)
{
    const std::string xml("<plist version=\"1.0\"><dict><key>k</key><string>ab\0cd</string></dict></plist>", 76);
    const std::optional<Value> read = Plist::parse(xml);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Value(ValueMap{{"k", "ab"}}));
    EXPECT_EQ(Plist::parse(Plist::toXml(*read)), read);
}
