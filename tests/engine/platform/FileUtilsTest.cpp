/*
 * Exercises file lookup, whole-file reads, atomic and create-only writes, leftover clean-up and
 * property lists against real files on disk. The fixture points the one shared FileUtils object at
 * an assets root and a writable folder lying side by side in a temporary folder, so tests can also
 * look at what sits outside both. Tests plant files through m_outside, call FileUtils, then
 * compare the disk and often the captured log lines. The roots, the log sink and the file size
 * limit belong to the whole process, so they are put back after use.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace
{

// Points the process-wide roots at temporary folders for one test, and back afterwards.
class FileUtilsTest : public ::testing::Test
{
protected:
    // The old roots are saved before they are replaced. The writable path is passed without a
    // trailing slash and names a nested folder the fixture has not created, which the writable
    // folder test relies on.
    void SetUp() override
    {
        m_oldAssets = files()->getAssetsRoot();
        m_oldWritable = files()->getWritablePath();
        files()->setAssetsRoot(m_outside.path() + "assets");
        files()->setWritablePath(m_outside.path() + "data/nested");
    }
    // Runs even when an ASSERT ends a test early, so a failure does not leave later tests with
    // this test's roots.
    void TearDown() override
    {
        files()->setAssetsRoot(m_oldAssets);
        files()->setWritablePath(m_oldWritable);
    }
    static FileUtils* files()
    {
        return FileUtils::getInstance();
    }

    // Parent of both roots, so ".." from either leads somewhere a test can inspect. It is
    // destroyed after TearDown, when the shared object no longer points into it.
    TempFolder m_outside;

private:
    std::string m_oldAssets;
    std::string m_oldWritable;
};

} // namespace

// Names resolve inside the assets root only; ".." never reaches the file beside it, even though
// that file exists.
TEST_F(FileUtilsTest, LooksNamesUpInsideTheAssetsRootOnly)
{
    const std::string font = m_outside.write("assets/fonts/Roboto-Condensed.ttf", "font");
    const std::string top = m_outside.write("assets/Difficult.plist", "plist");
    m_outside.write("secret.txt", "outside");
    // Makes fonts/sub a real folder, so "fonts/sub/../../../secret.txt" would truly reach
    // secret.txt if it were handed to the system: up to fonts, up to assets, up to the folder
    // holding the secret.
    m_outside.write("assets/fonts/sub/x", "");

    struct Case
    {
        const char* name;
        std::string expected;
    };
    // An empty result means no such file, and a folder counts as no file too. An absolute path
    // comes back unchanged even though nothing was created there, so a returned path does not
    // prove that the file exists.
    const Case cases[] = {
        {"fonts/Roboto-Condensed.ttf", font},
        {"Difficult.plist", top},
        {"fonts/missing.ttf", ""},
        {"fonts", ""},
        {"", ""},
        {"../secret.txt", ""},
        {"fonts/../../secret.txt", ""},
        {"fonts/sub/../../../secret.txt", ""},
        {"..", ""},
        {"/absolute/as/given", "/absolute/as/given"},
    };
    LogCapture logged;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected);
    }
    EXPECT_TRUE(logged.contains("../secret.txt"));
    EXPECT_TRUE(files()->isFileExist("fonts/Roboto-Condensed.ttf"));
    EXPECT_TRUE(files()->isFileExist(font));
    EXPECT_FALSE(files()->isFileExist("../secret.txt"));
    EXPECT_FALSE(files()->isFileExist(m_outside.path() + "assets/fonts"));
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsWithSlash)
{
    // The getter supplies the slash that SetUp left out. The other tests depend on it, since they
    // append file names directly to this path.
    const std::string writable = files()->getWritablePath();
    EXPECT_EQ(writable, m_outside.path() + "data/nested/");
    EXPECT_TRUE(std::filesystem::is_directory(writable));
}

TEST_F(FileUtilsTest, ReadsAndWritesWholeFilesByteForByte)
{
    // The explicit length keeps the embedded zero bytes; without it the string would end after
    // "binary". The 20 bytes are the 19 written characters plus the literal's own terminating NUL.
    const std::string bytes("binary\0with\xff\x00zeros\n", 20);
    EXPECT_TRUE(files()->writeFileAtomically("photo.bin", bytes));
    EXPECT_EQ(files()->getDataFromFile(files()->getWritablePath() + "photo.bin"), bytes);

    // A second write replaces the first completely, even when shorter.
    EXPECT_TRUE(files()->writeFileAtomically(files()->getWritablePath() + "photo.bin", "short"));
    EXPECT_EQ(files()->getDataFromFile(files()->getWritablePath() + "photo.bin"), "short");
    EXPECT_EQ(m_outside.read("data/nested/photo.bin"), "short");

    // An empty file gives an empty string, while a missing file or a folder gives nullopt, so
    // callers can tell "nothing in it" from "could not read".
    m_outside.write("assets/empty.txt", "");
    EXPECT_EQ(files()->getDataFromFile("empty.txt"), "");
    EXPECT_EQ(files()->getDataFromFile("missing.txt"), std::nullopt);
    EXPECT_EQ(files()->getDataFromFile(m_outside.path() + "assets"), std::nullopt);
}

// Whatever step fails, the old file keeps its bytes and no temporary file stays behind.
TEST_F(FileUtilsTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string folder = files()->getWritablePath();
    ASSERT_TRUE(files()->writeFileAtomically("task.plist", "old contents"));
    std::filesystem::create_directory(folder + "a folder");

    // Capturing starts after the setup writes, so the count further down covers the four failing
    // writes alone.
    LogCapture logged;
    // The rename fails: a file cannot replace a folder.
    EXPECT_FALSE(files()->writeFileAtomically("a folder", "new"));
    // Creating the temporary file fails: its folder does not exist.
    EXPECT_FALSE(files()->writeFileAtomically(folder + "no such folder/task.plist", "new"));
    // A name that leaves the writable folder is refused before anything is written.
    EXPECT_FALSE(files()->writeFileAtomically("../escape.plist", "new"));
    EXPECT_FALSE(std::filesystem::exists(m_outside.path() + "data/escape.plist"));

    // The write itself fails half way: the file size limit stops it after 4 bytes.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write call return an error instead, which is the path under test.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit alone. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked after the limit is restored, because the limit applies to
    // every file this process writes, including a test report.
    const bool limitedWrite = files()->writeFileAtomically("task.plist", "new contents, longer than the limit");
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(limitedWrite);

    EXPECT_EQ(logged.lines().size(), 4u);
    EXPECT_EQ(m_outside.read("data/nested/task.plist"), "old contents");
    EXPECT_TRUE(std::filesystem::is_directory(folder + "a folder"));
    // The complete listing shows that no temporary file stayed. It is sorted first because
    // directory iteration has no defined order.
    const std::vector<std::string> expected{"a folder", "task.plist"};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

// A write replaces a regular file only. A rename over a symbolic link would replace the link
// (and a write through it would reach wherever it points); over a device node, the node: each is
// refused with a log line naming the path, and left exactly as it was.
TEST_F(FileUtilsTest, WritesReplaceOnlyRegularFiles)
{
    const std::string folder = files()->getWritablePath();
    const std::string elsewhere = m_outside.write("elsewhere.plist", "not the game's");
    std::filesystem::create_symlink(elsewhere, folder + "linked.plist");
    // A check that follows links would report nothing at this path, so the link is noticed only by
    // looking at the link itself.
    std::filesystem::create_symlink(m_outside.path() + "nothing", folder + "dangling.plist");
    ASSERT_EQ(::mkfifo((folder + "pipe.plist").c_str(), 0644), 0);
    std::vector<std::string> refused{"linked.plist", "dangling.plist", "pipe.plist"};
    // Creating a device node needs privileges. Where the call fails, the test goes on with the
    // other three names.
    if (::mknod((folder + "full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
    {
        refused.push_back("full.png"); // a node of the full device, as /dev/full is (root only)
    }

    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        struct stat before{};
        // lstat describes the link itself, where stat would follow it and would fail on the
        // dangling one.
        ASSERT_EQ(::lstat((folder + name).c_str(), &before), 0);
        LogCapture logged;
        // The bare name and the absolute path must be refused alike, each with one line, hence two
        // lines per name.
        EXPECT_FALSE(files()->writeFileAtomically(name, "new"));
        EXPECT_FALSE(files()->writeFileAtomically(folder + name, "new"));
        ASSERT_EQ(logged.lines().size(), 2u);
        EXPECT_TRUE(logged.contains("refused to write " + folder + name)) << logged.all();
        struct stat after{};
        ASSERT_EQ(::lstat((folder + name).c_str(), &after), 0);
        // A rename over the entry would bring in a different inode, so an equal number shows the
        // entry was not swapped. The mode also holds the file type.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // Neither link was written through: the target keeps its text, and the dangling link's target
    // was not created.
    EXPECT_EQ(m_outside.read("elsewhere.plist"), "not the game's");
    EXPECT_FALSE(std::filesystem::exists(m_outside.path() + "nothing"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), refused.size()) << "no temporary file left";

    // A regular file is replaced as always.
    ASSERT_TRUE(files()->writeFileAtomically("task.plist", "old"));
    EXPECT_TRUE(files()->writeFileAtomically("task.plist", "new"));
    EXPECT_EQ(m_outside.read("data/nested/task.plist"), "new");
}

// A new-file write never touches what is already at its path, whatever it is, and leaves no
// temporary file either way.
TEST_F(FileUtilsTest, NewFileWritesLeaveEverythingThatExists)
{
    const std::string folder = files()->getWritablePath();
    const std::string elsewhere = m_outside.write("elsewhere.png", "not the game's");
    // The regular file is what separates the two calls: writeFileAtomically would replace it,
    // writeNewFile must refuse it.
    m_outside.write("data/nested/old.png", "an older picture");
    std::filesystem::create_symlink(elsewhere, folder + "linked.png");
    std::filesystem::create_symlink(m_outside.path() + "nothing", folder + "dangling.png");
    ASSERT_EQ(::mkfifo((folder + "pipe.png").c_str(), 0644), 0);

    for (const std::string name : {"old.png", "linked.png", "dangling.png", "pipe.png"})
    {
        SCOPED_TRACE(name);
        LogCapture logged;
        EXPECT_FALSE(files()->writeNewFile(name, "new"));
        EXPECT_TRUE(logged.contains("refused to write " + folder + name)) << logged.all();
    }
    EXPECT_EQ(m_outside.read("data/nested/old.png"), "an older picture");
    EXPECT_EQ(m_outside.read("elsewhere.png"), "not the game's");
    EXPECT_FALSE(std::filesystem::exists(m_outside.path() + "nothing"));

    EXPECT_TRUE(files()->writeNewFile(folder + "new.png", "picture"));
    EXPECT_EQ(m_outside.read("data/nested/new.png"), "picture");
    // A missing parent folder makes the write fail; it is not created on the way, as the listing
    // below confirms.
    EXPECT_FALSE(files()->writeNewFile("no such folder/new.png", "picture"));
    EXPECT_FALSE(files()->writeNewFile("../escape.png", "picture"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.png", "linked.png", "new.png", "old.png", "pipe.png"}));
}

// What a killed write leaves is cleaned up; what only looks alike is not.
TEST_F(FileUtilsTest, LeftoverTemporariesAreRemoved)
{
    const std::string folder = files()->getWritablePath();
    // Both names end in ".tmp-" and exactly six letters or digits, the form that is removed.
    for (const char* leftover : {"screenshot.jpg.tmp-a1B2c3", "task.plist.tmp-XXXXXX"})
    {
        m_outside.write(std::string("data/nested/") + leftover, "half");
    }
    // Each name misses the pattern in one way: seven characters after the marker, no marker, two
    // characters, no marker, a folder instead of a file, and six characters of which "_" and "!"
    // are neither letters nor digits.
    const std::vector<std::string> kept{"notes.tmp-1234567", "screenshot.jpg", "screenshot.jpg.tmp-ab",
                                        "settings.sqlite", "sub.tmp-abcdef", "x.tmp-ab_cd!"};
    for (const std::string& name : kept)
    {
        if (name == "sub.tmp-abcdef")
        {
            std::filesystem::create_directory(folder + name);
        }
        else
        {
            m_outside.write("data/nested/" + name, "keep");
        }
    }
    // The name fits the pattern, but the entry is a link, so both it and its target must stay.
    std::filesystem::create_symlink(m_outside.write("elsewhere", "keep"), folder + "link.tmp-abcdef");

    LogCapture logged;
    EXPECT_EQ(files()->removeLeftoverTemporaries(), 2);
    EXPECT_TRUE(logged.contains("removed " + folder + "screenshot.jpg.tmp-a1B2c3")) << logged.all();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back("link.tmp-abcdef");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m_outside.read("elsewhere"), "keep");
}

TEST_F(FileUtilsTest, PropertyListFilesInAndOut)
{
    const ValueMap map{{"segments", Value(ValueVector{Value(1), Value("two")})}, {"count", 2}};
    ASSERT_TRUE(files()->writeValueMapToFile(map, "Difficult.plist"));
    // Reading takes the full path here because bare names are looked up in the assets root when
    // reading, but in the writable folder when writing.
    EXPECT_EQ(files()->getValueMapFromFile(files()->getWritablePath() + "Difficult.plist"), map);

    const ValueVector vector{Value(1.5), Value(ValueMap{{"a", true}})};
    ASSERT_TRUE(files()->writeValueVectorToFile(vector, "list.plist"));
    EXPECT_EQ(files()->getValueVectorFromFile(files()->getWritablePath() + "list.plist"), vector);

    // Asset names work for reading as well.
    m_outside.write("assets/tasks.plist", m_outside.read("data/nested/Difficult.plist"));
    EXPECT_EQ(files()->getValueMapFromFile("tasks.plist"), map);

    struct Case
    {
        const char* name;
        std::string path;
        const char* logged;
    };
    // The last case reuses list.plist, written above with an array at its top. All three return an
    // empty map, just as an empty dictionary would, so the log line is what tells the failures
    // apart.
    const Case cases[] = {
        {"missing file", files()->getWritablePath() + "none.plist", "not found"},
        {"not a plist", m_outside.write("assets/bad.plist", "<plist><dict><key>a"), "not a valid"},
        {"array where a dictionary is wanted", files()->getWritablePath() + "list.plist", "dictionary"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture logged;
        EXPECT_TRUE(files()->getValueMapFromFile(c.path).empty());
        EXPECT_TRUE(logged.contains(c.logged));
    }
    LogCapture logged;
    // The opposite mismatch: this file holds a dictionary where an array is wanted.
    EXPECT_TRUE(files()->getValueVectorFromFile(files()->getWritablePath() + "Difficult.plist").empty());
    EXPECT_TRUE(logged.contains("array"));
}
