#include "engine/ui/LayoutReader.h"

#include "engine/ui/Layout_generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> demoLayout()
{
    return readBytes(fs::path(ROVASTEL_SOURCE_DIR) / "tests/engine/ui/layouts/UiDemo.csb");
}

const engine::LayoutNodeData* childByTag(const engine::LayoutNodeData& parent, int tag)
{
    for (const auto& child : parent.children)
    {
        if (child.tag == tag)
        {
            return &child;
        }
    }
    return nullptr;
}

// Builds a one-node layout, letting the caller set the node's fields, so a test can make a
// buffer that passes verification but holds a value no loader should be handed.
std::vector<uint8_t> buildLayout(const std::function<void(engine::layout::NodeBuilder&)>& fill)
{
    flatbuffers::FlatBufferBuilder fbb;
    engine::layout::NodeBuilder node(fbb);
    fill(node);
    const auto root = node.Finish();
    engine::layout::LayoutBuilder file(fbb);
    file.add_root(root);
    engine::layout::FinishLayoutBuffer(fbb, file.Finish());
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// A chain of `depth` nodes, each the only child of the one above.
std::vector<uint8_t> buildChain(int depth)
{
    flatbuffers::FlatBufferBuilder fbb;
    flatbuffers::Offset<engine::layout::Node> below;
    for (int level = depth - 1; level >= 0; --level)
    {
        std::vector<flatbuffers::Offset<engine::layout::Node>> children;
        if (!below.IsNull())
        {
            children.push_back(below);
        }
        below = engine::layout::CreateNode(fbb, engine::layout::NodeKind_Node, level, 0, nullptr, nullptr, nullptr,
                                           nullptr, 0.0f, true, 0, 255, nullptr, 0, 0, 0, 0, 0, 20.0f,
                                           flatbuffers::nullopt, true, fbb.CreateVector(children));
    }
    engine::layout::FinishLayoutBuffer(fbb, engine::layout::CreateLayout(fbb, nullptr, below));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// `levels` levels where every node has two children that are one shared table: a few hundred
// bytes that describe 2^levels - 1 nodes.
std::vector<uint8_t> buildSharedTree(int levels)
{
    flatbuffers::FlatBufferBuilder fbb;
    auto below = engine::layout::CreateNode(fbb);
    for (int level = 1; level < levels; ++level)
    {
        const std::vector<flatbuffers::Offset<engine::layout::Node>> twins{below, below};
        below = engine::layout::CreateNode(fbb, engine::layout::NodeKind_Node, level, 0, nullptr, nullptr, nullptr,
                                           nullptr, 0.0f, true, 0, 255, nullptr, 0, 0, 0, 0, 0, 20.0f,
                                           flatbuffers::nullopt, true, fbb.CreateVector(twins));
    }
    engine::layout::FinishLayoutBuffer(fbb, engine::layout::CreateLayout(fbb, nullptr, below));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

} // namespace

// The demo layout, written as JSON and compiled by flatc, must come back as the tree its
// source describes: kinds, tags, nesting, and every field that differs from its default.
TEST(LayoutReader, CompiledJsonGivesTheSourceTree)
{
    const auto bytes = demoLayout();
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const auto root = engine::LayoutReader::parse(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(root) << error;

    EXPECT_EQ(root->kind, engine::LayoutNodeKind::Node);
    EXPECT_EQ(root->name, "UiDemo");
    EXPECT_EQ(root->tag, -1);
    ASSERT_TRUE(root->size);
    EXPECT_EQ(*root->size, engine::Size(1280, 720));
    ASSERT_EQ(root->children.size(), 5u);

    const auto* panel = childByTag(*root, 4);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind, engine::LayoutNodeKind::Panel);
    EXPECT_EQ(panel->position, engine::Vec2(980, 160));
    ASSERT_EQ(panel->children.size(), 2u);
    const auto* play = childByTag(*panel, 7);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->kind, engine::LayoutNodeKind::Button);
    EXPECT_EQ(play->image, "play.png");
    EXPECT_EQ(play->pressedImage, "play_touch.png");
    EXPECT_TRUE(play->enabled);
    EXPECT_FALSE(play->anchor);
    const auto* menu = childByTag(*panel, 8);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->enabled);

    const auto* level = childByTag(*root, 10);
    ASSERT_TRUE(level);
    ASSERT_EQ(level->children.size(), 1u);
    const auto& levelText = level->children[0];
    EXPECT_EQ(levelText.kind, engine::LayoutNodeKind::Text);
    EXPECT_EQ(levelText.tag, 99);
    EXPECT_EQ(levelText.text, "0");
    EXPECT_EQ(levelText.font, "fonts/RobotoCondensed-Bold.ttf");
    EXPECT_FLOAT_EQ(levelText.fontSize, 30.0f);
    EXPECT_EQ(levelText.color, (engine::Color3B{0, 0, 0}));

    const auto* picture = childByTag(*root, 12);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->kind, engine::LayoutNodeKind::ImageView);
    EXPECT_EQ(picture->touchEnabled, true);
    EXPECT_FALSE(play->touchEnabled);

    const auto* divider = childByTag(*root, 16);
    ASSERT_TRUE(divider);
    EXPECT_EQ(divider->scale, engine::Vec2(4, 1));
    EXPECT_EQ(divider->zOrder, 2);

    const auto* lock = childByTag(*root, 17);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->kind, engine::LayoutNodeKind::Sprite);
    EXPECT_FALSE(lock->visible);
    EXPECT_EQ(lock->opacity, 128);
    EXPECT_FLOAT_EQ(lock->rotationDegrees, 15.0f);
    EXPECT_EQ(lock->color, (engine::Color3B{255, 255, 255}));
}

// The committed .csb files are what the game ships (and the one the tests load); the build
// compiles the JSON sources again into its own tree, and the two must agree byte for byte.
TEST(LayoutReader, CommittedLayoutsMatchTheirSources)
{
    const fs::path root(ROVASTEL_SOURCE_DIR);
    const fs::path build(ROVASTEL_BINARY_DIR);
    const struct
    {
        fs::path sources, built, committed;
    } folders[] = {
        {root / "assets-src/layouts", build / "layouts", root / "assets/NewFolder"},
        {root / "tests/engine/ui/layouts", build / "test-layouts", root / "tests/engine/ui/layouts"},
    };
    for (const auto& folder : folders)
    {
        SCOPED_TRACE(folder.sources.string());
        int checked = 0;
        for (const auto& entry : fs::directory_iterator(folder.sources))
        {
            if (entry.path().extension() != ".json")
            {
                continue;
            }
            const std::string name = entry.path().stem().string() + ".csb";
            SCOPED_TRACE(name);
            const auto fresh = readBytes(folder.built / name);
            ASSERT_FALSE(fresh.empty()) << "the build did not compile " << name;
            EXPECT_EQ(readBytes(folder.committed / name), fresh)
                << folder.committed / name << " is out of date: compile it again from its source";
            ++checked;
        }
        EXPECT_GT(checked, 0);

        // And no committed layout has lost its source (it could then never be changed or rebuilt).
        for (const auto& entry : fs::directory_iterator(folder.committed))
        {
            if (entry.path().extension() == ".csb")
            {
                EXPECT_TRUE(fs::exists(folder.sources / (entry.path().stem().string() + ".json")))
                    << entry.path().filename() << " has no source in " << folder.sources;
            }
        }
    }
}

// Whatever is cut off the end of a layout file, the reader refuses it, except the alignment
// padding a FlatBuffer may end with: a file that lost only that reads exactly as the whole one.
TEST(LayoutReader, RefusesEveryTruncationIntoData)
{
    const auto bytes = demoLayout();
    ASSERT_FALSE(bytes.empty());
    const auto whole = engine::LayoutReader::parse(bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    int refused = 0;
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        std::string error;
        const auto root = engine::LayoutReader::parse(cut.data(), cut.size(), &error);
        if (root)
        {
            EXPECT_EQ(*root, *whole) << "length " << length;
            EXPECT_GT(length + 4, bytes.size()) << "length " << length;
        }
        else
        {
            EXPECT_FALSE(error.empty()) << "length " << length;
            ++refused;
        }
    }
    EXPECT_GT(refused + 4, static_cast<int>(bytes.size()));
}

// Changing any single byte must never make the reader step outside the buffer (the sanitizer
// build catches a stray read); the result is either a refusal with a reason or a tree.
TEST(LayoutReader, SurvivesEveryByteChange)
{
    const auto bytes = demoLayout();
    ASSERT_FALSE(bytes.empty());
    for (std::size_t at = 0; at < bytes.size(); ++at)
    {
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xff}, uint8_t{0x80}, uint8_t(bytes[at] ^ 0x01)})
        {
            auto changed = bytes;
            changed[at] = value;
            std::string error;
            const auto root = engine::LayoutReader::parse(changed.data(), changed.size(), &error);
            EXPECT_TRUE(root || !error.empty()) << "byte " << at;
        }
    }
}

// Buffers that pass FlatBuffers verification but hold values no screen can use, and the
// limits of the format.
TEST(LayoutReader, RefusesWhatVerificationCannotSee)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    const engine::layout::Vec2f nanPoint(nan, 0.0f);
    const engine::layout::Vec2f negativeSize(-1.0f, 10.0f);
    const std::vector<uint8_t> noIdentifier = []
    {
        flatbuffers::FlatBufferBuilder fbb;
        const auto root = engine::layout::CreateNode(fbb);
        fbb.Finish(engine::layout::CreateLayout(fbb, nullptr, root));
        return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    }();
    const std::vector<uint8_t> noRoot = []
    {
        flatbuffers::FlatBufferBuilder fbb;
        engine::layout::FinishLayoutBuffer(fbb, engine::layout::CreateLayout(fbb));
        return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    }();
    const Case cases[] = {
        {"plain node", buildLayout([](auto&) {}), true},
        {"unknown kind", buildLayout([](auto& n) { n.add_kind(static_cast<engine::layout::NodeKind>(9)); }), false},
        {"negative kind", buildLayout([](auto& n) { n.add_kind(static_cast<engine::layout::NodeKind>(-1)); }), false},
        {"NaN position", buildLayout([&](auto& n) { n.add_position(&nanPoint); }), false},
        {"NaN anchor", buildLayout([&](auto& n) { n.add_anchor(&nanPoint); }), false},
        {"NaN scale", buildLayout([&](auto& n) { n.add_scale(&nanPoint); }), false},
        {"infinite rotation", buildLayout([&](auto& n) { n.add_rotation(inf); }), false},
        {"negative size", buildLayout([&](auto& n) { n.add_size(&negativeSize); }), false},
        {"zero font size", buildLayout([](auto& n) { n.add_font_size(0.0f); }), false},
        {"no file identifier", noIdentifier, false},
        {"no root node", noRoot, false},
        {"deepest allowed tree", buildChain(engine::LayoutReader::kMaxDepth), true},
        {"one level too deep", buildChain(engine::LayoutReader::kMaxDepth + 1), false},
        {"very deep tree", buildChain(5000), false},
        {"small shared tree", buildSharedTree(5), true},
        {"shared tree of 2^24 nodes", buildSharedTree(24), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto root = engine::LayoutReader::parse(c.bytes.data(), c.bytes.size(), &error);
        EXPECT_EQ(root.has_value(), c.accepted) << error;
        EXPECT_EQ(error.empty(), c.accepted);
    }
}

// A buffer that starts at an odd address (a file read into a larger block) reads the same.
TEST(LayoutReader, ReadsABufferAtAnOddAddress)
{
    const auto bytes = demoLayout();
    std::vector<uint8_t> shifted(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), shifted.begin() + 1);
    const auto root = engine::LayoutReader::parse(shifted.data() + 1, bytes.size());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->children.size(), 5u);
}
