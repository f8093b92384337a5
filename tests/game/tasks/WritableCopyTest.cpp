/*
 * Checks which task list WritableCopy::load answers with when the player's file is absent,
 * unreadable, wrongly shaped or sound. The fixture puts a shipped list in a temporary assets
 * folder, while the player's file sits in the test folder above it. Each row writes that file,
 * loads with TaskListValidator::shapeProblem as the judge, and then compares the answer, the log
 * and the files on disk.
 */
#include "Classes/TaskListValidator.h"
#include "Classes/WritableCopy.h"
#include "TaskFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "tests/engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;

class WritableCopyTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // The assets root belongs to a shared FileUtils instance that outlives the test, so the
        // old value is kept for TearDown to put back.
        m_oldAssets = engine::FileUtils::getInstance()->getAssetsRoot();
        fs::create_directories(m_dir / "assets");
        engine::FileUtils::getInstance()->setAssetsRoot((m_dir / "assets").string());
        // Two levels make six entries, which tells the shipped list apart from the three-level and
        // three-entry player lists below.
        write(m_dir / "assets" / "tasks.plist", engine::Plist::toXml(Value(simpleList(2))));
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setAssetsRoot(m_oldAssets);
        TaskFixture::TearDown();
    }
    static void write(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before load reads it. Binary mode keeps line endings unchanged for the byte comparisons.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        // Copying from an empty file sets the fail bit on the string stream, but str() still
        // returns an empty string.
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The files moved aside beside the task list.
    std::vector<fs::path> asideCopies() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir))
        {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test that accepts any suffix after the dash.
            if (entry.path().filename().string().rfind("task.plist.corrupt-", 0) == 0)
            {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::string m_oldAssets;
};

} // namespace

// A player's list the levels cannot be played from gives way to the shipped one, and is kept
// aside byte for byte before anything can write over it. A list that is merely damaged in some
// entries keeps its marks and stays where it is.
TEST_F(WritableCopyTest, AnUnplayableTaskListIsKeptAsideAndTheShippedOneServes)
{
    ValueMap textTarget = entry("back_flip", "singlerun", 1).asValueMap();
    textTarget.set("Target", "a hundred");
    // The first entry carries a done mark and status 1, so falling back to the shipped list, or
    // rewriting this one, would show as lost progress.
    const ValueMap oneBadEntry{{"Tasks", engine::ValueVector{entry("front_flip", "singlerun", 1, 1, true),
                                                             Value(textTarget), entry("wheelie", "multirun", 5)}}};
    struct Case
    {
        const char* name;
        std::optional<std::string> bytes; // nullopt: no file
        bool kept;                        // the player's own list is the one answered
        // Expected log text, null for kept rows, which leave the loop before it is used.
        const char* logged;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false, "task.plist is missing"},
        {"empty file", "", false, "not a readable property list"},
        {"not a property list", "<plist><dict><key>Tasks", false, "not a readable property list"},
        {"Tasks not an array", engine::Plist::toXml(Value(ValueMap{{"Tasks", "none"}})), false, "no \"Tasks\" array"},
        {"Tasks empty", engine::Plist::toXml(Value(ValueMap{{"Tasks", engine::ValueVector{}}})), false,
         "\"Tasks\" array is empty"},
        {"a sound list", engine::Plist::toXml(Value(simpleList(3))), true, nullptr},
        {"one bad entry", engine::Plist::toXml(Value(oneBadEntry)), true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows share one folder, so copies set aside by earlier rows must go or they would be
        // counted again below.
        for (const fs::path& old : asideCopies())
        {
            fs::remove(old);
        }
        fs::remove(taskFile());
        if (c.bytes)
        {
            write(taskFile(), *c.bytes);
        }
        // Set up before load so that the messages load writes are captured.
        LogCapture logged;
        const ValueMap root = WritableCopy::load("task.plist", "tasks.plist", &TaskListValidator::shapeProblem);
        if (c.kept)
        {
            // The row's bytes came from toXml, so writing the loaded map out again must reproduce
            // them exactly, bad entry included.
            EXPECT_EQ(engine::Plist::toXml(Value(root)), *c.bytes);
            EXPECT_EQ(read(taskFile()), *c.bytes);
            EXPECT_TRUE(asideCopies().empty());
            continue;
        }
        EXPECT_EQ(root.at("Tasks").asValueVector().size(), 6u) << "the shipped list";
        EXPECT_TRUE(logged.contains(c.logged)) << logged.all();
        EXPECT_TRUE(logged.contains("tasks.plist")) << logged.all();
        // The shipped list is answered from memory; load leaves no new player file in place of the
        // old one.
        EXPECT_FALSE(fs::exists(taskFile()));
        const std::vector<fs::path> aside = asideCopies();
        // One copy is expected if the row had a file, none if it was missing. The assertion stops
        // the test here because aside[0] is read next.
        ASSERT_EQ(aside.size(), c.bytes ? 1u : 0u);
        if (c.bytes)
        {
            EXPECT_EQ(read(aside[0]), *c.bytes);
            EXPECT_TRUE(logged.contains("kept as " + aside[0].string())) << logged.all();
        }
    }
}
