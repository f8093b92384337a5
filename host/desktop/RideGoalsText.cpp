/*
 * Turns words such as "backflips=2" into RideGoals and writes RideGoals back as one line of such
 * words. Both directions walk the same table of counts, so an entry added there is read and
 * printed alike. The ending and avoidmonster are flags, not counts, and each function handles them
 * by itself.
 */
#include "host/desktop/RideGoalsText.h"

#include <charconv>
#include <sstream>

namespace host
{

namespace
{

// A count above this is no goal a ride can meet; it is refused as a typing slip.
constexpr int kMostCount = 100000;

struct CountKey
{
    const char* name;
    int RideGoals::*field;
    // The lowest value accepted: 0 for the plain counts, -1 for maxdistance, where a negative
    // means no limit.
    int least;
};

constexpr CountKey kCounts[] = {
    {"backflips", &RideGoals::backFlips, 0},     {"frontflips", &RideGoals::frontFlips, 0},
    {"wheelies", &RideGoals::wheelies, 0},       {"longestwheelie", &RideGoals::longestWheelie, 0},
    {"stoppies", &RideGoals::stoppies, 0},       {"roof", &RideGoals::roofTouches, 0},
    {"helmets", &RideGoals::helmetsToUse, 0},    {"slowmotions", &RideGoals::slowMotions, 0},
    {"mindistance", &RideGoals::minDistance, 0}, {"maxdistance", &RideGoals::maxDistance, -1},
};

// The whole text must be the number: "3x" stops early and fails, as do an empty text and one with
// a leading plus sign or space.
bool parseCount(const std::string& text, int least, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && value >= least && value <= kMostCount;
}

} // namespace

bool parseRideGoals(const std::vector<std::string>& words, RideGoals& goals, std::string& error)
{
    // Filled in place of goals, so a refused word leaves the caller's goals as they were. Goals
    // not named keep their defaults, and a repeated key takes its last value.
    RideGoals parsed;
    for (const std::string& word : words)
    {
        if (word == "avoidmonster")
        {
            parsed.avoidMonster = true;
            continue;
        }
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        // A word without "=" is all key and has an empty value, which a count then refuses.
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        if (key == "end")
        {
            if (value != "crash" && value != "monster" && value != "ride")
            {
                error = "end=" + value + ": expected crash, monster or ride";
                return false;
            }
            // Both flags are set each time, so a later end= fully replaces an earlier one, and
            // end=ride clears both.
            parsed.endByCrash = value == "crash";
            parsed.endByMonster = value == "monster";
            continue;
        }
        const CountKey* count = nullptr;
        for (const CountKey& candidate : kCounts)
        {
            count = key == candidate.name ? &candidate : count;
        }
        if (count == nullptr)
        {
            error = "unknown goal " + key;
            return false;
        }
        if (!parseCount(value, count->least, parsed.*(count->field)))
        {
            error = word + ": expected a whole number from " + std::to_string(count->least) + " to " +
                    std::to_string(kMostCount);
            return false;
        }
    }
    goals = parsed;
    return true;
}

std::string describeRideGoals(const RideGoals& goals)
{
    std::ostringstream text;
    for (const CountKey& count : kCounts)
    {
        text << count.name << '=' << goals.*(count.field) << ' ';
    }
    // The crash is named if both flags are set.
    text << "end=" << (goals.endByCrash ? "crash" : goals.endByMonster ? "monster" : "ride");
    if (goals.avoidMonster)
    {
        text << " avoidmonster";
    }
    return text.str();
}

} // namespace host
