#pragma once

#include <cstdint>

namespace engine
{

// A seedable source of uniform 32-bit unsigned numbers (PCG32), standing in for the C
// library's arc4random so that a ride can be replayed: the same seed gives the same sequence.
// `shared()` is the process-wide source the game draws from; the host seeds it from --seed.
class Random
{
public:
    explicit Random(uint64_t seed = kDefaultSeed);

    void seed(uint64_t seed);
    // Uniform over the whole 32-bit range.
    uint32_t next();
    // Uniform in [0, upperBound) without modulo bias; 0 when upperBound is 0.
    uint32_t uniform(uint32_t upperBound);

    static Random& shared();

    static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

private:
    uint64_t m_state = 0;
};

// The game's arc4random: the next number of Random::shared().
uint32_t arc4random();

} // namespace engine
