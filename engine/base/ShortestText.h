#pragma once

#include <string>

namespace engine
{

// The shortest text that reads back as exactly the same number, as std::to_chars writes it
// (fixed or scientific, whichever is shorter, fixed on a tie; "1e+20", "0.0001", "-0").
// Where the standard library has no floating-point to_chars (the browser build's), the same text
// comes from printf's digits.
std::string shortestText(double value);
std::string shortestText(float value);

// The printf way, whatever the library has, so that it can be checked against to_chars.
std::string shortestTextByPrintf(double value);
std::string shortestTextByPrintf(float value);

} // namespace engine
