#pragma once

#include <string>
#include <vector>

#include "host/desktop/RideGoals.h"

namespace host
{

// Ride goals written as words, for the automation driver's `goals` command and the measurements
// that script it: `KEY=N` for each count (backflips, frontflips, wheelies, longestwheelie,
// stoppies, roof, helmets, slowmotions, mindistance, maxdistance), `end=crash|monster|ride` and
// `avoidmonster`. Keys left out stay at RideGoals' defaults.
//
// False with `error` saying what was wrong, and `goals` untouched, for an unknown key, a count
// that is not a whole number or is out of range, or an unknown ending.
bool parseRideGoals(const std::vector<std::string>& words, RideGoals& goals, std::string& error);

// The goals in the same words, every key given, so a reader sees what the bot works towards.
std::string describeRideGoals(const RideGoals& goals);

} // namespace host
