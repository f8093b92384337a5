#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundLog.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine
{

// The game's sound: short effects, played on mixer channels and addressed by the id a play
// returns, and one background music track. File names are asset names, resolved through
// FileUtils; decoded files stay cached until unloaded, so a preload makes the first play instant.
//
// Sound is a service with a silent default: when no audio device can be opened (SDL's dummy
// driver on a headless machine counts as a device; a machine with no sound at all does not), or
// when a file is missing or cannot be decoded, the call is logged once and plays silence, and
// the game goes on as if it had been heard. While the sound log records (only while someone
// reads it: see SoundLog), every call, audible or not, goes into it with the Director's frame
// number.
//
// Volumes are 0.0 to 1.0; larger or smaller values are clamped and NaN is refused (the volume
// stays as it was). An effect's loudness is the effects volume times its gain; changing the
// effects volume changes the effects already playing. Pitch is applied by reading the decoded
// sound faster or slower (a Resampler on the effect's channel, run by the mixer's thread), so a
// pitch of 2 is an octave up; it can change while the effect plays, which is how the engine loop
// follows the bike. A one-shot at a pitch below 1 still ends when its unpitched length is over.
//
// One process-wide instance; main thread only (the mixer's own thread only reads decoded data).
// The device opens on the first call that needs it; `end` closes it and frees every decoded
// file (the host calls it before shutting SDL down).
class AudioEngine
{
public:
    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot). Without a live
    // one, `getInstance` answers a stand-in that never opens the device: every call is silent,
    // so no sound starts SDL's audio again after the host has stopped it.
    static void createInstance();
    static AudioEngine* getInstance();
    static void destroyInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Effects. `pan` runs from -1 (left) to 1 (right); `gain` from 0 to 1. The id is never 0 and
    // is fresh for every play, also for a play that stays silent. Stopping an id that has
    // finished, or whose channel now plays another effect, does nothing to the newer effect.
    void preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // True while the effect of that play is audible on its channel (always false without a device).
    bool isEffectPlaying(unsigned id) const;
    // Changes the pitch (clamped to kMinPitch..kMaxPitch; NaN refused) or the gain (0..1) of the
    // effect of that play while it sounds; an id that has finished or was stopped is left alone.
    // Recorded either way.
    void setEffectPitch(unsigned id, float pitch);
    void setEffectGain(unsigned id, float gain);
    // True for a looping play that has not been stopped (by its id or by stopAllEffects), with or
    // without a device: what a caller keeping a loop going needs to know to start it again.
    bool isLoopLive(unsigned id) const;
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    // Background music: one track at a time; playing another one replaces it. A stopped track
    // stays decoded unless `releaseData` asks for it to be freed.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    // True from a play of a file that could be opened until a stop (or, with a device, until a
    // track without loop has ended).
    bool isBackgroundMusicPlaying() const;

    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    // Whether a device is open (after the first call that needed one).
    bool hasDevice() const;

    SoundLog& getSoundLog();
    // What stamps each entry of the sound log with its frame: the Director hands in its frame
    // count while it lives. Without one, entries carry frame 0.
    static void setFrameCounter(std::function<unsigned long long()> counter);

    // Stops everything, frees every decoded file and closes the device. The next call opens it
    // again. Volumes, the sound log and whether it records are kept.
    void end();

private:
    enum class DeviceState
    {
        Closed,
        Open,
        Unavailable,
    };

    // What an effect channel is playing: the id of its latest play and that play's gain.
    struct Channel
    {
        unsigned id = 0;
        float gain = 1.0f;
    };
    struct Voice;

    struct StandIn
    {
    };
    AudioEngine() = default;
    explicit AudioEngine(StandIn);
    ~AudioEngine();

    bool ensureDevice();
    // The asset's full path, or empty (logged once per name) when it does not exist.
    std::string resolve(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file, bool& silent);
    Mix_Music* loadMusic(const std::string& file, bool& silent);
    void reportOnce(const std::string& key, const std::string& message);
    int freeChannel();
    // Puts the pitch reader on the channel before its play starts. A device whose sample format
    // it cannot read (logged when the device opens) gets none: the effect plays at pitch 1.
    void attachVoice(int channel, Mix_Chunk* chunk, bool loop, float pitch);
    int channelOf(unsigned id) const;
    // The mixer's effect callback that runs a channel's Voice.
    static void pitchEffect(int channel, void* stream, int bytes, void* voice);
    static float clampPitch(float pitch);
    static SoundLog::Entry entry(SoundLog::What what, const std::string& file, float volume);
    void record(SoundLog::Entry entry);

    DeviceState m_device = DeviceState::Closed;
    std::map<std::string, Mix_Chunk*> m_effects;
    std::map<std::string, Mix_Music*> m_music;
    std::vector<Channel> m_channels;
    // One pitch reader for every channel the mixer may ever have, made once: the mixer's thread
    // reads them, so they never move.
    std::unique_ptr<Voice[]> m_voices;
    // The device's sample layout, read when it opens.
    int m_deviceChannels = 2;
    bool m_deviceReadable = false;
    std::set<unsigned> m_liveLoops;
    std::set<std::string> m_reported;
    unsigned m_lastId = 0;
    std::string m_musicPath;
    bool m_musicPlaying = false;
    float m_effectsVolume = 1.0f;
    float m_musicVolume = 1.0f;
    SoundLog m_log;
    bool m_standIn = false;
};

} // namespace engine
