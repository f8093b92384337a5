/*
 * Checks the registry of named property lists: where a list is read from, that the first
 * registration of a name wins, that readers get copies, and that a failed read gives an empty map
 * and a log line. The tests write small files into a temporary writable folder, register them
 * under a name and compare what comes back. The registry and the file utilities are singletons, so
 * names stay distinct between tests and the writable path is put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/ListManager.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace
{

// The registry lives for the whole process, so every test registers names of its own.
class ListManagerTest : public ::testing::Test
{
protected:
    // The old path is kept because the file utilities outlive the test; without restoring it,
    // later tests would write into a folder that is gone.
    void SetUp() override
    {
        m_oldWritable = files()->getWritablePath();
        files()->setWritablePath(m_folder.path());
    }
    void TearDown() override
    {
        files()->setWritablePath(m_oldWritable);
    }
    static engine::FileUtils* files()
    {
        return engine::FileUtils::getInstance();
    }
    static ListManager* lists()
    {
        return ListManager::getInstance();
    }
    // Lists differ only in target, so comparing with taskList(n) tells which file or reset the
    // data came from.
    static ValueMap taskList(int target)
    {
        ValueMap task{{"type", "backflip"}, {"target", target}, {"done", false}};
        return ValueMap{{"tasks", Value(ValueVector{Value(task)})}, {"version", 1}};
    }

    TempFolder m_folder;

private:
    std::string m_oldWritable;
};

} // namespace

TEST_F(ListManagerTest, RegistersTheWritableCopyOfAFile)
{
    // An asset of the same name must not be the one read.
    files()->setAssetsRoot(m_folder.path() + "assets");
    std::filesystem::create_directories(m_folder.path() + "assets");
    // The two files share a name but not a target: reading 99 back would mean the asset was taken
    // instead of the writable copy.
    ASSERT_TRUE(files()->writeValueMapToFile(taskList(99), m_folder.path() + "assets/task.plist"));
    ASSERT_TRUE(files()->writeValueMapToFile(taskList(3), "task.plist"));

    lists()->AddPlistData("task.plist", "registered");
    EXPECT_EQ(lists()->GetPlistData("registered"), taskList(3));
}

TEST_F(ListManagerTest, SecondRegistrationOfANameKeepsTheFirst)
{
    ASSERT_TRUE(files()->writeValueMapToFile(taskList(1), "first.plist"));
    ASSERT_TRUE(files()->writeValueMapToFile(taskList(2), "second.plist"));
    lists()->AddPlistData("first.plist", "twice");
    lists()->AddPlistData("second.plist", "twice");
    EXPECT_EQ(lists()->GetPlistData("twice"), taskList(1));

    // Even a first registration that found no file keeps its (empty) place.
    lists()->AddPlistData("absent.plist", "twice empty");
    // second.plist exists and is readable, so an empty result can only mean that the name was
    // already taken by the failed registration.
    lists()->AddPlistData("second.plist", "twice empty");
    EXPECT_TRUE(lists()->GetPlistData("twice empty").empty());
}

// Readers get copies: a change to a copy stays there, a reset is seen by every later reader and
// not by copies taken before it.
TEST_F(ListManagerTest, ResetReplacesAndCopiesAreIndependent)
{
    ASSERT_TRUE(files()->writeValueMapToFile(taskList(1), "copies.plist"));
    lists()->AddPlistData("copies.plist", "copies");

    // Changes a returned map and reads again: the registry must still hold version 1.
    ValueMap before = lists()->GetPlistData("copies");
    before.set("version", 2);
    EXPECT_EQ(lists()->GetPlistData("copies"), taskList(1));

    // One copy is taken before the reset, and the source map is changed after it. The first must
    // keep target 1, and the registry must hold target 5 with version 1, so the reset did not keep
    // a reference to the caller's map.
    const ValueMap taken = lists()->GetPlistData("copies");
    ValueMap changed = taskList(5);
    lists()->reset(changed, "copies");
    changed.set("version", 3);
    EXPECT_EQ(taken, taskList(1));
    EXPECT_EQ(lists()->GetPlistData("copies"), taskList(5));

    // A reset needs no earlier registration; it creates the entry.
    lists()->reset(taskList(8), "reset before any registration");
    EXPECT_EQ(lists()->GetPlistData("reset before any registration"), taskList(8));
}

TEST_F(ListManagerTest, MissingOrBadFileAndUnknownNameGiveEmptyMapsWithALogLine)
{
    // Two kinds of bad file: this one breaks off with its tags unclosed, the next is well formed
    // but has an array at its root, which cannot become a map.
    m_folder.write("broken.plist", "<plist><dict><key>tasks</key><array>");
    m_folder.write("array.plist", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    struct Case
    {
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"never-written.plist", "missing"},
        {"broken.plist", "broken"},
        {"array.plist", "not a dictionary"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A capture of its own for each row, so that a line logged for an earlier row cannot
        // satisfy this check.
        LogCapture logged;
        lists()->AddPlistData(c.file, c.name);
        EXPECT_TRUE(lists()->GetPlistData(c.name).empty());
        // The log line must carry the registered name, such as "missing", not just the file name.
        EXPECT_TRUE(logged.contains(c.name));
    }

    LogCapture logged;
    EXPECT_TRUE(lists()->GetPlistData("never registered").empty());
    EXPECT_TRUE(logged.contains("never registered"));
}
