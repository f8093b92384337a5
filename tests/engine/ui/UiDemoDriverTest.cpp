/*
 * Drives a demo screen from a text script and checks the JSON lines that come back. A run puts up
 * the screen, lets the driver read commands between frames, passes the mapped input on to the
 * event dispatcher, and parses the output into one answer per line. Two search helpers then pick
 * nodes out of the dumped scene by tag, so the test can compare the screen before and after the
 * script by the position of each answer.
 */
#include "tests/engine/ui/UiDemoScreen.h"
#include "tests/engine/ui/UiFixture.h"

#include "host/desktop/AutomationDriver.h"
#include "host/desktop/InputMapper.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using Json = nlohmann::json;

// The demo screen run by the real automation driver, as the desktop host runs it: the script's
// commands between frames, input through the host's input mapper, answers as JSON lines.
class UiDemoThroughDriver : public uitest::UiTest
{
protected:
    std::vector<Json> run(const std::string& script)
    {
        director()->replaceScene(uitest::UiDemoScreen::createScene());
        // The scene change takes effect on a frame, so one is run before the driver's first
        // command.
        frames(1);
        std::istringstream input(script);
        std::ostringstream output;
        // Points pass through unchanged: the script's coordinates are the ones the dispatcher
        // gets.
        host::InputMapper mapper([](float x, float y) { return engine::Vec2(x, y); });
        host::AutomationDriver::Services services;
        services.screenshot = [](const std::string&, std::string& error)
        {
            error = "no screenshots here";
            return false;
        };
        services.dispatchInput = [&mapper]
        {
            for (const host::InputMapper::Event& event : mapper.takeEvents())
            {
                if (event.kind == host::InputMapper::Event::Kind::BackKey)
                {
                    // A press and its release go out together, because listeners may act on the
                    // release.
                    dispatcher().dispatchKey(engine::KeyCode::Back, true);
                    dispatcher().dispatchKey(engine::KeyCode::Back, false);
                    continue;
                }
                const auto& t = event.touch;
                switch (t.phase)
                {
                case host::InputMapper::Touch::Phase::Began:
                    dispatcher().dispatchTouchBegan(t.id, t.point);
                    break;
                case host::InputMapper::Touch::Phase::Moved:
                    dispatcher().dispatchTouchMoved(t.id, t.point);
                    break;
                case host::InputMapper::Touch::Phase::Ended:
                    dispatcher().dispatchTouchEnded(t.id, t.point);
                    break;
                case host::InputMapper::Touch::Phase::Cancelled:
                    dispatcher().dispatchTouchCancelled(t.id, t.point);
                    break;
                }
            }
        };
        services.assetsRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        host::AutomationDriver driver(input, output, mapper, services);
        // The cap keeps a script that never finishes from hanging the test.
        for (int frame = 0; frame < 1000; ++frame)
        {
            const auto step = driver.beginFrame();
            if (step != host::AutomationDriver::Step::RunFrame)
            {
                // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a
                // function that returns a value.
                EXPECT_EQ(step, host::AutomationDriver::Step::Finished) << output.str();
                break;
            }
            frames(1);
        }
        std::vector<Json> answers;
        std::istringstream lines(output.str());
        for (std::string line; std::getline(lines, line);)
        {
            answers.push_back(Json::parse(line));
            // An error answer fails the test but stays in the list, so later answers keep their
            // indexes.
            EXPECT_FALSE(answers.back().contains("error")) << line;
        }
        return answers;
    }

    // The first node of a dump reached by the tag path (each step a descendant of the last).
    static const Json* find(const Json& node, const std::vector<int>& path, size_t step = 0)
    {
        // Reached once the last tag has matched. The root's own tag is never compared, and the
        // result points into the caller's JSON, which must outlive it.
        if (step == path.size())
        {
            return &node;
        }
        if (!node.contains("children"))
        {
            return nullptr;
        }
        for (const Json& child : node["children"])
        {
            // A child that doesn't match is still searched for the same step, so tags may be
            // levels apart: {10, 99} finds a 99 at any depth below a 10. A node without a tag
            // counts as -1.
            const bool match = child.value("tag", -1) == path[step];
            if (const Json* found = find(child, path, match ? step + 1 : step))
            {
                return found;
            }
        }
        return nullptr;
    }

    // The text a Text widget shows (its label's).
    static std::string textOf(const Json& scene, const std::vector<int>& path)
    {
        const Json* text = find(scene, path);
        if (!text || !text->contains("children") || (*text)["children"].empty())
        {
            // Placeholder texts make a failed lookup show up as a readable mismatch.
            return "<missing>";
        }
        return (*text)["children"][0].value("text", "<no text>");
    }
};

// Tap buttons by tag path, swipe the page view, tap a picture on the new page, dismiss the
// message box it brings up, drag the slider to its left end; the dumps show each change.
TEST_F(UiDemoThroughDriver, TapsSwipesAndDragsShowInTheDump)
{
    // The swipe goes 160 points left, from 500 to 340, and the 30 frames let the page settle
    // before its picture is tapped. The back key must come before the slider drag, as an open box
    // swallows touches.
    const std::vector<Json> answers =
        run("dump\n"
            "tap-tag 4/7\n"
            "tap-tag 4/7\n"
            "tap-tag 4/8\n"
            "tap-tag 12\n"
            "down 0 500 350\nmove 0 450 350\nmove 0 400 350\nmove 0 340 350\nup 0 340 350\n"
            "wait 30\n"
            "tap-tag 30/1\n"
            "messages\n"
            "key back\n"
            "down 0 640 120\nmove 0 500 120\nmove 0 300 120\nup 0 300 120\n"
            "wait 1\n"
            "dump\n"
            "messages\n");
    // One answer per command, waits and single touch steps included: the dumps are 0 and 19, the
    // message queries 12 and 20.
    ASSERT_EQ(answers.size(), 21u);
    const Json& before = answers.front()["scene"];
    const Json& after = answers[19]["scene"];

    EXPECT_EQ(textOf(before, {10, 99}), "0");
    EXPECT_EQ(textOf(after, {10, 99}), "2");
    // Each fallback is the opposite of the expected value, so a missing field fails too.
    EXPECT_EQ(find(before, {17})->value("visible", true), false);
    EXPECT_EQ(find(after, {17})->value("visible", false), true);

    EXPECT_EQ(textOf(before, {uitest::UiDemoScreen::kTagPageText}), "page 1");
    EXPECT_EQ(textOf(after, {uitest::UiDemoScreen::kTagPageText}), "page 2");
    // The second page's picture (200 wide) now sits in the middle of the page view (x 40..600).
    const Json* picture = find(after, {uitest::UiDemoScreen::kTagPages, 1});
    ASSERT_NE(picture, nullptr);
    // The view's middle is (40 + 600) / 2 = 320, and half the picture's width less gives a left
    // edge of 220.
    EXPECT_NEAR((*picture)["rect"][0].get<double>(), 220.0, 0.01);

    const Json& messages = answers[12]["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["title"], "Quenmark");
    EXPECT_EQ(messages[0]["text"], "The second picture");
    // Empty because the earlier query took the record and no box has come up since.
    EXPECT_TRUE(answers[20]["messages"].empty());

    EXPECT_EQ(textOf(before, {uitest::UiDemoScreen::kTagSliderText}), "0.500");
    EXPECT_EQ(textOf(after, {uitest::UiDemoScreen::kTagSliderText}), "0.001");
}

} // namespace
