#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace
{

namespace fs = std::filesystem;

// A folder of its own for each test, and environment variables set or unset for its runs only.
class HostHardeningTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("rovastel-hardening-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir / "data");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_savedEnvironment)
        {
            if (value)
            {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // Unsets the variable for the processes this test starts.
    void unset(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name.c_str());
    }
    std::vector<std::string> gameArgs() const
    {
        return {"--headless", "--fixed-dt", "--data", (m_dir / "data").string(), "--script", "-"};
    }

    fs::path m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

} // namespace

// A script may name any path, so a screenshot writes a new file only. Whatever is already there,
// an older picture, a symbolic link (dangling or not), a pipe or a device node, is refused and
// stays as it was.
TEST_F(HostHardeningTest, ScreenshotWritesOnlyNewFiles)
{
    const fs::path target = m_dir / "elsewhere.png";
    std::ofstream(target) << "not a picture";
    fs::create_symlink(target, m_dir / "link.png");
    fs::create_symlink(m_dir / "nothing.png", m_dir / "dangling.png");
    ASSERT_EQ(::mkfifo((m_dir / "pipe.png").c_str(), 0644), 0);
    std::ofstream(m_dir / "old.png") << "an older screenshot";
    std::vector<std::string> refused{"old.png", "link.png", "dangling.png", "pipe.png"};
    if (::mknod((m_dir / "full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
    {
        refused.push_back("full.png"); // the full device, as /dev/full (root only)
    }

    HostProcess host(gameArgs());
    host.step("keep-going");
    host.step("wait 2");
    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        struct stat before{};
        ASSERT_EQ(::lstat((m_dir / name).c_str(), &before), 0);
        const auto reply = host.ask("screenshot " + (m_dir / name).string());
        ASSERT_TRUE(reply);
        ASSERT_TRUE(reply->contains("error")) << reply->dump();
        EXPECT_NE((*reply)["error"].get<std::string>().find("refused " + (m_dir / name).string()), std::string::npos)
            << reply->dump();
        struct stat after{};
        ASSERT_EQ(::lstat((m_dir / name).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    host.step("screenshot " + (m_dir / "new.png").string());
    EXPECT_EQ(host.finish(), 1);
    EXPECT_FALSE(fs::exists(m_dir / "nothing.png"));
    const std::vector<std::pair<fs::path, std::string>> untouched{{target, "not a picture"},
                                                                   {m_dir / "old.png", "an older screenshot"}};
    for (const auto& [file, text] : untouched)
    {
        std::ifstream kept(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text) << file;
    }
    EXPECT_GT(fs::file_size(m_dir / "new.png"), 1000u);
    for (const auto& entry : fs::directory_iterator(m_dir))
    {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// A script line past the length limit ends the script as failed, even under keep-going: the rest
// of such a line may never end, so nothing after it is read.
TEST_F(HostHardeningTest, EndlessScriptLineIsRefused)
{
    HostProcess host(gameArgs());
    host.step("keep-going");
    host.send(std::string(5000, 'x'));
    host.send("wait 1");
    const auto reply = host.answer();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["cmd"], "script");
    EXPECT_NE((*reply)["error"].get<std::string>().find("longer than 4096 bytes"), std::string::npos);
    EXPECT_EQ(host.finish(), 1);
    EXPECT_EQ(host.remainingOutput(), "");

    HostProcess fits(gameArgs());
    fits.step("wait 1" + std::string(4000, ' '));
    EXPECT_EQ(fits.finish(), 0);
}

// Command lines whose paths cannot work are refused before anything starts: a folder named as the
// script, and no data folder to be had (HOME unset) rather than one made under the current folder.
TEST_F(HostHardeningTest, FolderAsScriptAndNoHomeAreRefused)
{
    {
        HostProcess host({"--headless", "--data", (m_dir / "data").string(), "--script", m_dir.string()});
        EXPECT_EQ(host.finish(), 2);
        EXPECT_NE(host.errorOutput().find("--script " + m_dir.string() + ": expected a file or -"), std::string::npos)
            << host.errorOutput();
    }
    unset("HOME");
    unset("XDG_DATA_HOME");
    const fs::path here = fs::current_path();
    fs::create_directories(m_dir / "cwd");
    fs::current_path(m_dir / "cwd");
    {
        HostProcess host({"--headless", "--frames", "3"});
        EXPECT_EQ(host.finish(), 2);
        EXPECT_NE(host.errorOutput().find("no folder for saved progress"), std::string::npos) << host.errorOutput();
    }
    {
        HostProcess host({"--headless", "--frames", "3", "--data", (m_dir / "data").string()});
        EXPECT_EQ(host.finish(), 0) << "--data is enough";
    }
    fs::current_path(here);
    EXPECT_TRUE(fs::is_empty(m_dir / "cwd"));
}

// Without a display SDL shows nothing even without --headless: a run with a script then ends with
// its script instead of waiting for a window nobody can see to be closed.
TEST_F(HostHardeningTest, WithoutADisplayARunEndsWithItsScript)
{
    unset("DISPLAY");
    unset("WAYLAND_DISPLAY");
    HostProcess host({"--fixed-dt", "--data", (m_dir / "data").string(), "--script", "-"});
    host.step("wait 3");
    EXPECT_EQ(host.finish(20), 0) << host.errorOutput();
}

// A kill between writing the end-of-ride picture's temporary file and renaming it leaves the
// temporary file; the next launch of the game removes it, and only it.
TEST_F(HostHardeningTest, TheGameRemovesWhatAKilledWriteLeft)
{
    for (const char* name : {"screenshot.jpg.tmp-Ab12Cd", "screenshot.jpg", "notes.tmp-1234567"})
    {
        std::ofstream(m_dir / "data" / name) << "half";
    }
    HostProcess host({"--headless", "--fixed-dt", "--frames", "3", "--data", (m_dir / "data").string()});
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
    EXPECT_FALSE(fs::exists(m_dir / "data" / "screenshot.jpg.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(m_dir / "data" / "screenshot.jpg"));
    EXPECT_TRUE(fs::exists(m_dir / "data" / "notes.tmp-1234567"));
}
