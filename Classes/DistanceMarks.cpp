/*
 * Compares each counter value with the next round figure and then the best distance; a jump from
 * 900 to 2350 gives one mark, "2000!", and 3000 comes next.
 */
#include "Classes/DistanceMarks.h"

DistanceMarks::DistanceMarks(int best) : m_best(best), m_bestPassed(best <= 0) {}

std::optional<DistanceMarks::Mark> DistanceMarks::passed(int shown)
{
    std::optional<Mark> mark;
    if (shown >= m_nextMark)
    {
        mark = Mark{std::to_string(shown / kEvery * kEvery) + "!", "milestone.mp3"};
        m_nextMark = (shown / kEvery + 1) * kEvery;
    }
    if (!m_bestPassed && shown > m_best)
    {
        mark = Mark{"NEW BEST!", "new_best.mp3"};
        m_bestPassed = true;
    }
    return mark;
}
