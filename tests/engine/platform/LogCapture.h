#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// Collects the engine's log lines while it exists, so a test can check that bad input was
// reported. The previous sink comes back afterwards.
class LogCapture
{
public:
    LogCapture()
    {
        m_previous = engine::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture()
    {
        engine::setLogSink(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when some line contains `text`.
    bool contains(const std::string& text) const
    {
        for (const std::string& line : m_lines)
        {
            if (line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    const std::vector<std::string>& lines() const
    {
        return m_lines;
    }
    void clear()
    {
        m_lines.clear();
    }

private:
    engine::LogSink m_previous;
    std::vector<std::string> m_lines;
};
