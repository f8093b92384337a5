#include "engine/audio/SoundLog.h"

#include <utility>

namespace engine
{

void SoundLog::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
}

const std::vector<SoundLog::Entry>& SoundLog::entries() const
{
    return m_entries;
}

std::vector<SoundLog::Entry> SoundLog::take()
{
    return std::exchange(m_entries, {});
}

void SoundLog::clear()
{
    m_entries.clear();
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
    case What::PauseAll:
        return "pause-all";
    case What::ResumeAll:
        return "resume-all";
    }
    return "unknown";
}

} // namespace engine
