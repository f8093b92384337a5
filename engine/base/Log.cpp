#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine
{

namespace
{

LogSink& sinkSlot()
{
    static LogSink sink;
    return sink;
}

bool& stderrEnabled()
{
    static bool enabled = true;
    return enabled;
}

} // namespace

// A line is formatted on the stack; only one longer than the buffer, or one handed to a sink
// (which takes a string), costs an allocation, so logging from a frame does not touch the heap.
void log(const char* format, ...)
{
    constexpr size_t kLineBuffer = 512;
    char stackLine[kLineBuffer];
    std::vector<char> longLine;
    const char* text = stackLine;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(stackLine, sizeof(stackLine), format, copy);
    va_end(copy);
    if (length < 0)
    {
        length = 0;
        stackLine[0] = '\0';
    }
    else if (static_cast<size_t>(length) >= sizeof(stackLine))
    {
        longLine.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(longLine.data(), longLine.size(), format, args);
        text = longLine.data();
    }
    va_end(args);

    if (stderrEnabled())
    {
        std::fprintf(stderr, "%s\n", text);
    }
    if (sinkSlot())
    {
        sinkSlot()(std::string(text, static_cast<size_t>(length)));
    }
}

LogSink setLogSink(LogSink sink)
{
    LogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

void setLogToStderr(bool enabled)
{
    stderrEnabled() = enabled;
}

} // namespace engine
