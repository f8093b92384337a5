#pragma once

#include <cstddef>
#include <cstdint>

namespace engine
{

// Reads a decoded sound (interleaved 16-bit frames) at a variable speed: at pitch 2 it runs
// through the sound twice as fast, an octave up and half as long; at pitch 1 it gives the frames
// unchanged. Between two source frames it interpolates linearly, which is plenty for an engine
// loop that moves a few semitones. A looping sound wraps; a one-shot gives silence after its end.
//
// Holds a read position into memory it does not own: the sound must outlive the reading. Used by
// the audio engine on the mixer's thread, one per channel; not itself thread-safe.
class Resampler
{
public:
    // Starts reading `frames` frames of `channels` samples each from their beginning.
    void start(const int16_t* source, std::size_t frames, int channels, bool loop);
    // Writes `frames` frames to `out` (the same channel count), advancing by `pitch` source
    // frames per frame written. A pitch at or below 0 (or NaN) is taken as 1.
    void fill(int16_t* out, std::size_t frames, double pitch);
    // The read position in source frames (fractional), from the start.
    double position() const;
    int channels() const;
    // True once a one-shot has been read to its end (never for a loop).
    bool finished() const;

private:
    int16_t sampleAt(std::size_t frame, int channel) const;

    const int16_t* m_source = nullptr;
    std::size_t m_frames = 0;
    int m_channels = 1;
    bool m_loop = false;
    double m_position = 0.0;
};

} // namespace engine
