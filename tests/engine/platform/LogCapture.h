#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

// Collects the engine's log lines while it exists, so a test can check that bad input was
// reported. The previous sink comes back afterwards. Given a prefix, it keeps only the lines that
// start with it (one component's lines, counted without the rest of the engine's).
class LogCapture
{
public:
    explicit LogCapture(std::string prefix = {}) : m_prefix(std::move(prefix))
    {
        m_previous = engine::setLogSink(
            [this](const std::string& line)
            {
                if (line.rfind(m_prefix, 0) == 0)
                {
                    m_lines.push_back(line);
                }
            });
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
    // Every line, each ended by a newline: the message of a failed check.
    std::string all() const
    {
        std::string text;
        for (const std::string& line : m_lines)
        {
            text += line + "\n";
        }
        return text;
    }
    void clear()
    {
        m_lines.clear();
    }

private:
    std::string m_prefix;
    engine::LogSink m_previous;
    std::vector<std::string> m_lines;
};
