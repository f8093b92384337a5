/*
 * Keeps a short list of best scores as text in the settings store. Nothing is cached: scores()
 * reads and parses the entry on each call, and submit() builds on scores(), ranks the new score in
 * and writes the text back only if the list changed.
 */
#include "host/desktop/LocalLeaderboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace host
{

namespace
{

// Best first, each once, as many as are kept.
void rank(std::vector<long long>& scores)
{
    // Sorting comes first because std::unique drops only equal neighbours.
    std::sort(scores.begin(), scores.end(), std::greater<>());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    if (scores.size() > LocalLeaderboard::kKept)
    {
        scores.resize(LocalLeaderboard::kKept);
    }
}

} // namespace

LocalLeaderboard::LocalLeaderboard(const std::string& id) : m_key("desktop.bestRides." + id) {}

std::vector<long long> LocalLeaderboard::scores() const
{
    std::istringstream stored(engine::SettingsStore::getInstance()->getString(m_key));
    std::vector<long long> kept;
    std::string word;
    while (stored >> word)
    {
        // strtoll sets errno on overflow but never clears it, so an older error would condemn a
        // good word.
        errno = 0;
        char* end = nullptr;
        const long long score = std::strtoll(word.c_str(), &end, 10);
        // The end pointer catches words such as "12x", where parsing stops before the end.
        if (errno != 0 || end == word.c_str() || *end != '\0' || score <= 0)
        {
            engine::log("host: %s holds \"%s\", which is no score; left out", m_key.c_str(), word.c_str());
            continue;
        }
        kept.push_back(score);
    }
    // Whatever order a damaged entry left them in.
    rank(kept);
    return kept;
}

void LocalLeaderboard::submit(long long score)
{
    if (score <= 0)
    {
        engine::log("host: a score of %lld is no ride's distance; not kept", score);
        return;
    }
    const std::vector<long long> before = scores();
    std::vector<long long> kept = before;
    kept.push_back(score);
    rank(kept);
    // Equal when the score is a duplicate or too low: with 560 340 120 kept, 340 or 90 writes
    // nothing, while 400 gives 560 400 340.
    if (kept == before)
    {
        return;
    }
    std::string text;
    for (long long s : kept)
    {
        text += (text.empty() ? "" : " ") + std::to_string(s);
    }
    engine::SettingsStore::getInstance()->setString(m_key, text);
}

} // namespace host
