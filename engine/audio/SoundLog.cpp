/*
 * Keeps the latest entries in a vector that grows to the capacity and then becomes a ring. While
 * it is a ring, storage order differs from call order, so both ways of reading put the oldest
 * entry first.
 */
#include "engine/audio/SoundLog.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine
{

// At least 1, because `add` indexes the vector and takes a remainder by the capacity.
SoundLog::SoundLog(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

void SoundLog::setRecording(bool on)
{
    m_recording = on;
    if (!on)
    {
        // Nobody reads: the entries and the memory they held go.
        std::vector<Entry>().swap(m_entries);
        m_oldest = 0;
        m_dropped = 0;
    }
}

bool SoundLog::isRecording() const
{
    return m_recording;
}

std::size_t SoundLog::getCapacity() const
{
    return m_capacity;
}

void SoundLog::add(Entry entry)
{
    if (!m_recording)
    {
        return;
    }
    if (m_entries.size() < m_capacity)
    {
        m_entries.push_back(std::move(entry));
        return;
    }
    // With capacity 3 holding A, B, C, adding D overwrites A at index 0 and moves `m_oldest` to 1,
    // so the order reads B, C, D.
    m_entries[m_oldest] = std::move(entry);
    m_oldest = (m_oldest + 1) % m_capacity;
    ++m_dropped;
}

std::vector<SoundLog::Entry> SoundLog::entries() const
{
    std::vector<Entry> ordered;
    ordered.reserve(m_entries.size());
    const auto oldest = m_entries.begin() + static_cast<std::ptrdiff_t>(m_oldest);
    // From the oldest to the end of storage, then the part that wrapped to the front. Before the
    // ring is full the second part is empty.
    ordered.insert(ordered.end(), oldest, m_entries.end());
    ordered.insert(ordered.end(), m_entries.begin(), oldest);
    return ordered;
}

uint64_t SoundLog::getDropped() const
{
    return m_dropped;
}

std::vector<SoundLog::Entry> SoundLog::take()
{
    m_recording = true;
    // Puts the ring in call order in place, so the vector can be handed over without copying
    // entries.
    std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_entries.end());
    m_oldest = 0;
    m_dropped = 0;
    return std::exchange(m_entries, {});
}

void SoundLog::clear()
{
    m_recording = true;
    // Keeps the allocated memory for further recording, unlike switching off.
    m_entries.clear();
    m_oldest = 0;
    m_dropped = 0;
}

const char* SoundLog::name(What what)
{
    switch (what)
    {
    case What::PreloadEffect:
        return "preload-effect";
    case What::PlayEffect:
        return "play-effect";
    case What::StopEffect:
        return "stop-effect";
    case What::StopAllEffects:
        return "stop-all-effects";
    case What::PreloadMusic:
        return "preload-music";
    case What::PlayMusic:
        return "play-music";
    case What::StopMusic:
        return "stop-music";
    case What::EffectsVolume:
        return "effects-volume";
    case What::MusicVolume:
        return "music-volume";
    case What::EffectPitch:
        return "effect-pitch";
    case What::EffectGain:
        return "effect-gain";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

} // namespace engine
