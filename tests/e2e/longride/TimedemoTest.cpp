#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostProcess.h"

namespace
{

// A timedemo plays its script through to the end with every frame drawn, then prints one line:
// the frames drawn must be the frames the script ran, and their average time a real figure.
TEST(TimedemoTest, PrintsTheFramesTheScriptRanAndTheirAverageTime)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rovastel-timedemo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "data");
    const std::string script = (dir / "demo.txt").string();
    std::ofstream(script) << "wait-scene MainMenu 600\nwait 40\n";

    HostProcess host({"--headless", "--data", (dir / "data").string(), "--timedemo", script});
    const auto waited = host.answer();
    ASSERT_TRUE(waited.has_value());
    const auto ran = host.answer();
    ASSERT_TRUE(ran.has_value());
    ASSERT_EQ((*ran)["cmd"], "wait");
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();

    const std::string line = host.remainingOutput();
    unsigned long long frames = 0;
    double seconds = 0.0;
    double averageMs = 0.0;
    double fps = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str(), "timedemo: %llu frames drawn in %lf s, %lf ms a frame (%lf fps)", &frames,
                          &seconds, &averageMs, &fps),
              4)
        << line;
    EXPECT_EQ(frames, (*ran)["frame"].get<unsigned long long>());
    EXPECT_GT(averageMs, 0.0);
    EXPECT_NEAR(averageMs * static_cast<double>(frames), seconds * 1000.0, 1.0);

    // A timedemo brings its own script.
    HostProcess both({"--headless", "--timedemo", script, "--script", "-"});
    EXPECT_EQ(both.finish(), 2);
    EXPECT_NE(both.errorOutput().find("--timedemo plays its own script"), std::string::npos) << both.errorOutput();

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
