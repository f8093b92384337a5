/*
 * Runs LayoutLoader through both forms of createNode, one taking the path of a .csb file and one
 * taking node data built in memory. The first test loads the demo layout, puts it in the fixture's
 * scene, checks the nodes by tag and finally taps a loaded button. The second derives damaged
 * files from the same demo bytes and expects a null node with a logged path. The third skips
 * files, so that a missing picture is the condition under test.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The tests' layout, one node of each kind; its pictures are the shipped ones.
constexpr const char* kDemoLayout = ROVASTEL_SOURCE_DIR "/tests/engine/ui/layouts/UiDemo.csb";

class LayoutLoading : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the same path, so TearDown has to empty it.
        folder = fs::temp_directory_path() / ("ui_layouts_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        UiTest::TearDown();
    }

    // The stream is a temporary, so it is flushed and closed at the end of its statement, and the
    // file is complete before its path is returned. Binary mode keeps the bytes exactly as given.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Gives an empty string when the file cannot be opened, so callers must check for that before
    // using the bytes.
    static std::string demoBytes()
    {
        std::ifstream in(kDemoLayout, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// The demo layout builds the node of each kind, with the file's geometry and state, findable by
// tag as the game's screens look their parts up.
TEST_F(LayoutLoading, BuildsTheTreeOfTheFile)
{
    engine::Node* root = engine::LayoutLoader::createNode(kDemoLayout);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    EXPECT_EQ(root->getName(), "UiDemo");
    EXPECT_EQ(root->getContentSize(), engine::Size(1280, 720));
    // Counts direct children only: tags 4, 10, 12, 16 and 17. Tags 7, 8 and 99 sit one level
    // further down.
    EXPECT_EQ(root->getChildrenCount(), 5u);

    // The cast gives null both for a missing tag and for a node of another type, so the one
    // assertion covers both.
    auto* panel = dynamic_cast<engine::Panel*>(root->getChildByTag(4));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FALSE(panel->isTouchEnabled());
    auto* play = dynamic_cast<engine::Button*>(panel->getChildByTag(7));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getName(), "playButton");
    EXPECT_EQ(play->getContentSize(), engine::Size(200, 200));
    EXPECT_TRUE(play->isTouchEnabled());
    EXPECT_TRUE(play->isEnabled());
    // Placed by its centre inside the panel: (980 + 140, 160 + 280) on screen.
    EXPECT_EQ(play->convertToWorldSpace({100, 100}), engine::Vec2(1120, 440));
    auto* menu = dynamic_cast<engine::Button*>(panel->getChildByTag(8));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());

    auto* levelText = dynamic_cast<engine::Text*>(root->getChildByTag(10)->getChildByTag(99));
    ASSERT_NE(levelText, nullptr);
    EXPECT_EQ(levelText->getString(), "0");
    auto* gift = dynamic_cast<engine::ImageView*>(root->getChildByTag(12));
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->isTouchEnabled());
    EXPECT_EQ(gift->getImageFile(), "gift.png");

    auto* divider = dynamic_cast<engine::Sprite*>(root->getChildByTag(16));
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->getScaleX(), 4.0f);
    EXPECT_EQ(divider->getLocalZOrder(), 2);
    auto* lock = dynamic_cast<engine::Sprite*>(root->getChildByTag(17));
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->getOpacity(), 128);
    EXPECT_EQ(lock->getRotation(), 15.0f);

    // The loaded buttons take touches like any other.
    int presses = 0;
    // A tap sends more than one event, so only Began is counted; the comparison adds 1 for it and
    // 0 for the others.
    play->addTouchEventListener([&](engine::Ref*, engine::Widget::TouchEventType type)
                                { presses += type == engine::Widget::TouchEventType::Began; });
    tap(1120, 440);
    EXPECT_EQ(presses, 1);
}

// A missing, empty, truncated or foreign file gives no node and one log line naming it.
TEST_F(LayoutLoading, RefusesBadFilesWithALogLine)
{
    const std::string demo = demoBytes();
    ASSERT_FALSE(demo.empty());
    std::string flipped = demo;
    // A FlatBuffer starts with a 4-byte root offset, and its file identifier fills bytes 4 to 7.
    // Changing byte 4 spoils the identifier alone and leaves the data intact.
    flipped[4] = 'X';
    struct Case
    {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing asset", "NewFolder/NoSuchLayout.csb"},
        {"missing file", (folder / "absent.csb").string()},
        {"empty", writeFile("empty.csb", "")},
        {"truncated", writeFile("truncated.csb", demo.substr(0, demo.size() / 2))},
        {"wrong identifier", writeFile("foreign.csb", flipped)},
        {"text", writeFile("text.csb", "{\"root\": {}}")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the failure message below can only quote a line logged by
        // this one.
        logged.clear();
        EXPECT_EQ(engine::LayoutLoader::createNode(c.path), nullptr);
        EXPECT_TRUE(loggedContaining(c.path)) << (logged.empty() ? "nothing logged" : logged.back());
    }
}

// A good file whose picture is missing still gives every tagged node (without the picture).
TEST_F(LayoutLoading, MissingPictureKeepsTheNode)
{
    engine::LayoutNodeData root;
    engine::LayoutNodeData button;
    button.kind = engine::LayoutNodeKind::Button;
    button.tag = 75;
    button.image = "no-such-picture.png";
    engine::LayoutNodeData sprite;
    sprite.kind = engine::LayoutNodeKind::Sprite;
    sprite.tag = 80;
    sprite.image = "no-such-picture.png";
    // The list copies both nodes, so their fields must be filled in before this point.
    root.children = {button, sprite};
    engine::Node* node = engine::LayoutLoader::createNode(root);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(dynamic_cast<engine::Button*>(node->getChildByTag(75)), nullptr);
    // The data sets no size and there is no picture to take one from, so the button keeps the
    // default size.
    EXPECT_EQ(node->getChildByTag(75)->getContentSize(), engine::Size());
    ASSERT_NE(dynamic_cast<engine::Sprite*>(node->getChildByTag(80)), nullptr);
}

} // namespace
