#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Lines are formatted in a fixed buffer and, past its end, on the heap: every length reaches the
// sink whole, the ones either side of the buffer's size included.
TEST(Log, EveryLineReachesTheSinkWholeWhateverItsLength)
{
    std::vector<std::string> lines;
    const engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    engine::setLogToStderr(false);
    const size_t lengths[] = {0, 1, 15, 16, 510, 511, 512, 513, 4000};
    for (const size_t length : lengths)
    {
        const std::string body(length, 'x');
        engine::log("%s", body.c_str());
        engine::log("%d:%s|", 42, body.c_str());
    }
    engine::setLogToStderr(true);
    engine::setLogSink(previous);

    ASSERT_EQ(lines.size(), 2 * std::size(lengths));
    for (size_t i = 0; i < std::size(lengths); ++i)
    {
        const std::string body(lengths[i], 'x');
        EXPECT_EQ(lines[2 * i], body) << lengths[i];
        EXPECT_EQ(lines[2 * i + 1], "42:" + body + "|") << lengths[i];
    }
}

} // namespace
