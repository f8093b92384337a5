#pragma once

#include <string>
#include <vector>

namespace host
{

// The desktop's own leaderboard, standing in for a game-services one: the best scores submitted
// to it, best first, no two alike, at most kKept of them. They live in the settings store beside
// the game's progress, as one text ("560 340 120") under "desktop.bestRides.<id>", so they last
// as long as the progress does. Main thread only, as the store is.
class LocalLeaderboard
{
public:
    // As many as the leaderboard's message box shows.
    static constexpr size_t kKept = 3;

    explicit LocalLeaderboard(const std::string& id);

    // The kept scores, best first. A stored entry that is not a positive number is logged and
    // left out; the others still count.
    std::vector<long long> scores() const;

    // A ride's score joins the kept ones when it is among the best. A score of zero or less is
    // no ride's distance: it is logged and kept nowhere.
    void submit(long long score);

private:
    std::string m_key;
};

} // namespace host
