#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// A record of every call made to the audio engine, in call order, so tests and the automation
// driver can check what the game asked to hear without listening: which file played, looped or
// stopped, at which volume, in which frame. Entries are kept whether or not an audio device is
// open and whether or not the file could be decoded (`silent` says so), so a headless run logs
// exactly what a run with speakers would.
//
// Owned by the AudioEngine; main thread only. Readers take the entries (reading and clearing at
// once) or clear them.
class SoundLog
{
public:
    // What was asked. `file` is empty for calls that name none (volumes, stop all).
    enum class What
    {
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PreloadMusic,
        PlayMusic,
        StopMusic,
        EffectsVolume,
        MusicVolume,
        PauseAll,
        ResumeAll,
    };

    struct Entry
    {
        What what = What::PlayEffect;
        std::string file;
        bool loop = false;
        // For plays: the effects (or music) volume in force, 0..1. For volume calls: the new,
        // clamped volume. Otherwise the volume of the channel it acts on.
        float volume = 1.0f;
        // Per-play gain, pitch and pan of an effect (1, 1, 0 for everything else).
        float gain = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        // The effect id a play returned or a stop named (0 for calls without one).
        unsigned id = 0;
        // True when the call could not make a sound: the file is missing or undecodable.
        bool silent = false;
        // The Director's total frame count when the call was made.
        uint64_t frame = 0;
    };

    void add(Entry entry);
    const std::vector<Entry>& entries() const;
    // The entries so far, leaving the log empty.
    std::vector<Entry> take();
    void clear();

    // The lower-case name of `what`, as the automation driver prints it ("play-effect", ...).
    static const char* name(What what);

private:
    std::vector<Entry> m_entries;
};

} // namespace engine
