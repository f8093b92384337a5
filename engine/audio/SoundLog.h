#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// A record of the calls made to the audio engine, in call order, so tests and the automation
// driver can check what the game asked to hear without listening: which file played, looped or
// stopped, at which volume, in which frame. Entries are kept whether or not an audio device is
// open and whether or not the file could be decoded (`silent` says so), so a headless run logs
// exactly what a run with speakers would.
//
// The log records only while someone reads it. It starts switched off, so a game that nobody
// drives keeps nothing however long it runs; `setRecording` switches it, and a read (`take` or
// `clear`) switches it on, since whoever reads once means to read again. While it records it
// keeps at most its capacity of entries between two reads: once full, each new entry pushes out
// the oldest, and the entries pushed out are counted until the next read, so a reader that asks
// too rarely learns that it missed some instead of seeing a quiet stretch.
//
// Owned by the AudioEngine; main thread only.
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
        EffectPitch,
        EffectGain,
    };

    struct Entry
    {
        What what = What::PlayEffect;
        std::string file;
        bool loop = false;
        // For plays: the effects (or music) volume in force, 0..1. For volume calls: the new,
        // clamped volume. Otherwise the volume of the channel it acts on.
        float volume = 1.0f;
        // Per-play gain, pitch and pan of an effect (1, 1, 0 for everything else); for a pitch or
        // gain change, the new value.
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

    // Entries kept between two reads by the engine's log: about three minutes of the
    // busiest stretch of a ride (its countdown sets both volumes every 0.35 s), about 80 KiB.
    static constexpr std::size_t kDefaultCapacity = 1024;

    // A capacity of 0 is taken as 1.
    explicit SoundLog(std::size_t capacity = kDefaultCapacity);

    // Switching off forgets the entries kept and the count of those pushed out.
    void setRecording(bool on);
    bool isRecording() const;
    std::size_t getCapacity() const;

    // Keeps `entry` while recording; does nothing otherwise.
    void add(Entry entry);
    // The entries kept, oldest first, leaving the log as it is (a read by `take` or `clear`
    // starts recording, a look at the entries does not).
    std::vector<Entry> entries() const;
    // How many entries were pushed out by newer ones since the last `take` or `clear`.
    uint64_t getDropped() const;
    // The entries kept, oldest first, leaving the log empty and the dropped count at 0.
    std::vector<Entry> take();
    void clear();

    // The lower-case name of `what`, as the automation driver prints it ("play-effect", ...).
    static const char* name(What what);

private:
    // A ring once full: `m_oldest` is the index of the oldest entry, and each new entry
    // overwrites it. Below the capacity the entries are in call order and `m_oldest` is 0.
    std::vector<Entry> m_entries;
    std::size_t m_oldest = 0;
    std::size_t m_capacity;
    uint64_t m_dropped = 0;
    bool m_recording = false;
};

} // namespace engine
