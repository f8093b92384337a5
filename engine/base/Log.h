#pragma once

#include <functional>
#include <string>

namespace engine
{

// The engine's printf-style diagnostic log: one line per call, no levels. Lines go to standard
// error, and also to a sink when one is installed (tests install one to read what was logged).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Installs `sink` (an empty function removes it) and returns the one it replaces.
LogSink setLogSink(LogSink sink);
// Whether lines also go to standard error (on by default; noisy tests may turn it off).
void setLogToStderr(bool enabled);

} // namespace engine
