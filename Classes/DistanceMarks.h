#pragma once

#include <optional>
#include <string>

// Says when the distance counter passes a round figure (every kEvery, in the counter's units) and
// when it passes the best distance kept from earlier rides (once a ride, and only when there is
// one to beat). Main thread only.
class DistanceMarks
{
public:
    struct Mark
    {
        std::string word;
        const char* sound;
    };

    // `best` is the best distance kept before this ride (the counter's units; 0 or less: none).
    explicit DistanceMarks(int best = 0);

    // What the counter's new value passed since the last call, if anything: the best distance
    // before a round figure passed in the same frame.
    std::optional<Mark> passed(int shown);

    static constexpr int kEvery = 1000;

private:
    int m_best;
    int m_nextMark = kEvery;
    bool m_bestPassed = false;
};
