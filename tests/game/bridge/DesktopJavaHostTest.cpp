#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace
{

namespace fs = std::filesystem;

const std::string kStandIn = std::string(ROVASTEL_BINARY_DIR) + "/host/desktop/java-classes";

fs::path freshDataFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("bridge-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Whether the parts appear in `text` in this order; the first one that does not is put in
// `missing`.
bool appearInOrder(const std::string& text, const std::vector<std::string>& parts, std::string& missing)
{
    size_t from = 0;
    for (const std::string& part : parts)
    {
        const size_t at = text.find(part, from);
        if (at == std::string::npos)
        {
            missing = part;
            return false;
        }
        from = at + part.size();
    }
    return true;
}

} // namespace

// The desktop with --java-classpath and the stand-in host: the menu's calls reach Java, and the
// leaderboard button signs in first and shows the leaderboard once signed in.
TEST(DesktopJavaHost, MenuCallsReachTheStandIn)
{
    const fs::path data = freshDataFolder("standin");
    HostProcess host({"--headless", "--fixed-dt", "--seed", "1", "--data", data.string(), "--script", "-",
                      "--java-classpath", kStandIn});
    ASSERT_TRUE(host.ok());
    for (const char* line : {"wait-scene MainMenu 3000", "tap-tag 6", "wait 10", "tap-tag 6", "wait 10"})
    {
        const auto answer = host.ask(line);
        ASSERT_TRUE(answer.has_value()) << line;
        ASSERT_FALSE(answer->contains("error")) << line << ": " << answer->dump();
    }
    EXPECT_EQ(host.finish(), 0);

    std::string missing;
    EXPECT_TRUE(appearInOrder(host.errorOutput(),
                              {"Java VM started", "java host: hideAd", "java host: isSignedIn -> false",
                               "java host: gameServicesSignIn", "java host: isSignedIn -> true",
                               "java host: showLeaderboard leaderboardid"},
                              missing))
        << "missing " << missing << " in:\n"
        << host.errorOutput();
    fs::remove_all(data);
}

// A class path without the host's classes: a VM runs, every service is absent, the game goes on.
TEST(DesktopJavaHost, ClassPathWithoutTheHostLeavesEveryServiceAbsent)
{
    const fs::path data = freshDataFolder("empty");
    HostProcess host(
        {"--headless", "--fixed-dt", "--data", data.string(), "--script", "-", "--java-classpath", data.string()});
    ASSERT_TRUE(host.ok());
    for (const char* line : {"wait-scene MainMenu 3000", "tap-tag 6", "wait 10"})
    {
        const auto answer = host.ask(line);
        ASSERT_TRUE(answer.has_value()) << line;
        ASSERT_FALSE(answer->contains("error")) << line << ": " << answer->dump();
    }
    EXPECT_EQ(host.finish(), 0);
    EXPECT_NE(host.errorOutput().find("class com/brevtalon/utils/NativeUtils not found"), std::string::npos)
        << host.errorOutput();
    EXPECT_EQ(host.errorOutput().find("java host:"), std::string::npos);
    fs::remove_all(data);
}
