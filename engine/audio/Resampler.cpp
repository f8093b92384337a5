/*
 * Reads interleaved 16-bit samples at a fractional position that moves on by the pitch for each
 * frame written. `start` sets the source and rewinds, and each `fill` continues where the last one
 * stopped.
 */
#include "engine/audio/Resampler.h"

#include <cmath>

namespace engine
{

void Resampler::start(const int16_t* source, std::size_t frames, int channels, bool loop)
{
    m_source = source;
    m_frames = source != nullptr ? frames : 0;
    m_channels = channels > 0 ? channels : 1;
    m_loop = loop;
    m_position = 0.0;
}

int16_t Resampler::sampleAt(std::size_t frame, int channel) const
{
    if (frame >= m_frames)
    {
        if (!m_loop || m_frames == 0)
        {
            return 0;
        }
        // Lets the blend at the end of a loop reach past it: frame 100 of a 100-frame loop is
        // frame 0.
        frame %= m_frames;
    }
    return m_source[frame * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel)];
}

void Resampler::fill(int16_t* out, std::size_t frames, double pitch)
{
    // Written as a negation so that NaN is caught as well.
    if (!(pitch > 0.0))
    {
        pitch = 1.0;
    }
    for (std::size_t i = 0; i < frames; ++i)
    {
        int16_t* frame = out + i * static_cast<std::size_t>(m_channels);
        if (finished())
        {
            for (int c = 0; c < m_channels; ++c)
            {
                frame[c] = 0;
            }
            continue;
        }
        const double whole = std::floor(m_position);
        const auto index = static_cast<std::size_t>(whole);
        const double t = m_position - whole;
        for (int c = 0; c < m_channels; ++c)
        {
            const double a = sampleAt(index, c);
            const double b = sampleAt(index + 1, c);
            // At position 1.5, samples of 100 and 200 in frames 1 and 2 give 150.
            frame[c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
        m_position += pitch;
        if (m_loop && m_frames > 0 && m_position >= static_cast<double>(m_frames))
        {
            // The remainder keeps the fraction, so 100.5 in a 100-frame loop becomes 0.5, and it
            // copes with a step longer than the sound.
            m_position = std::fmod(m_position, static_cast<double>(m_frames));
        }
    }
}

double Resampler::position() const
{
    return m_position;
}

int Resampler::channels() const
{
    return m_channels;
}

bool Resampler::finished() const
{
    return !m_loop && m_position >= static_cast<double>(m_frames);
}

} // namespace engine
