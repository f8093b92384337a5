/*
 * Checks a resampler that reads 16-bit samples at a given pitch, by feeding it sine waves whose
 * length and number of periods are known. One helper builds a wave and the other counts the
 * periods in what comes out, so pitch is judged by counting. A reader gets its source through
 * start and is then asked for frames with fill, which carries its position from one call to the
 * next.
 */
#include "engine/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using engine::Resampler;

// A whole number of periods of a sine, mono or as identical stereo pairs.
std::vector<int16_t> sine(std::size_t frames, double periods, int channels)
{
    std::vector<int16_t> out;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto v = static_cast<int16_t>(std::lround(10000.0 * std::sin(6.283185307 * periods * i / frames)));
        for (int c = 0; c < channels; ++c)
        {
            out.push_back(v);
        }
    }
    return out;
}

// Sign changes from negative to positive in one channel: the periods heard.
int upwardCrossings(const std::vector<int16_t>& samples, int channels)
{
    int count = 0;
    // Starts at the second frame because each sample is compared with the one before it in the
    // same channel. The rise from 0 at the very start is not counted, so 20 whole periods give 19,
    // within the tolerance of 1 used below.
    for (std::size_t i = static_cast<std::size_t>(channels); i < samples.size();
         i += static_cast<std::size_t>(channels))
    {
        if (samples[i - static_cast<std::size_t>(channels)] < 0 && samples[i] >= 0)
        {
            ++count;
        }
    }
    return count;
}

TEST(Resampler, PitchScalesTheFrequencyHeardAndOneLeavesTheSoundAsItIs)
{
    const std::vector<int16_t> source = sine(4410, 20, 2);
    struct Row
    {
        double pitch;
        int periods; // in 4410 frames written from a looping source of 20 periods
    };
    for (const Row row : {Row{1.0, 20}, Row{2.0, 40}, Row{0.5, 10}, Row{1.5, 30}})
    {
        SCOPED_TRACE(row.pitch);
        Resampler reader;
        reader.start(source.data(), 4410, 2, true);
        std::vector<int16_t> out(source.size());
        reader.fill(out.data(), 4410, row.pitch);
        EXPECT_NEAR(upwardCrossings(out, 2), row.periods, 1);
        if (row.pitch == 1.0)
        {
            EXPECT_EQ(out, source);
        }
        // Both channels carry the same pitched sound.
        for (std::size_t i = 0; i < out.size(); i += 2)
        {
            ASSERT_EQ(out[i], out[i + 1]);
        }
    }
}

TEST(Resampler, ALoopWrapsAndAOneShotEndsInSilence)
{
    const std::vector<int16_t> source = sine(100, 1, 1);
    Resampler loop;
    loop.start(source.data(), 100, 1, true);
    std::vector<int16_t> out(300);
    loop.fill(out.data(), 150, 2.0);
    EXPECT_FALSE(loop.finished());
    EXPECT_NEAR(loop.position(), 0.0, 1e-9) << "300 frames read from a loop of 100 end where it began";
    loop.fill(out.data(), 10, 1.0);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 10),
              std::vector<int16_t>(source.begin(), source.begin() + 10));

    Resampler once;
    once.start(source.data(), 100, 1, false);
    // At pitch 2 the 100 source frames are used up after 50 written ones. The buffer still holds
    // looped samples beyond that, so the silence expected from frame 50 has to be written by this
    // call.
    once.fill(out.data(), 300, 2.0);
    EXPECT_TRUE(once.finished());
    for (std::size_t i = 50; i < 300; ++i)
    {
        ASSERT_EQ(out[i], 0) << "frame " << i << " is past the end of the sound";
    }
}

TEST(Resampler, NoSoundOrANonsensePitchIsSafe)
{
    // Filled with 7 so that silence has to be written, not just left in place.
    std::vector<int16_t> out(8, 7);
    Resampler empty;
    empty.start(nullptr, 100, 2, true);
    empty.fill(out.data(), 4, 1.0);
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));

    const std::vector<int16_t> source = sine(100, 1, 1);
    // NaN compares false with every number, so a test for pitch <= 0 alone would let it through.
    for (double pitch : {0.0, -3.0, std::nan("")})
    {
        Resampler reader;
        reader.start(source.data(), 100, 1, true);
        reader.fill(out.data(), 8, pitch);
        EXPECT_NEAR(reader.position(), 8.0, 1e-9) << "pitch " << pitch << " reads as pitch 1";
    }
}

} // namespace
