/*
 * Plays short effects on SDL_mixer channels and one music track at a time, and records the
 * requests in a sound log even when nothing can be heard. A play resolves the file name, opens the
 * device if needed, takes the decoded data from a cache keyed by full path and starts it. An
 * effect play gets a fresh id, which later calls look up in a table whose indexes are the mixer's
 * channel numbers. Pitch comes from one reader per channel, run on the mixer's thread, so its
 * sound is changed only under the device lock.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/audio/Resampler.h"
#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"
#include "engine/platform/FileUtils.h"

namespace engine
{

namespace
{

constexpr int kSampleRate = 44100;
constexpr int kChunkBytes = 1024;
constexpr int kInitialChannels = 16;
// Also the length of the voice array, so every channel number handed out must stay below it.
constexpr int kMaxChannels = 256;

// Built on first use, so it can be set before any engine exists. It belongs to no instance: a
// counter stays in force across `end` and `destroyInstance` until another replaces it.
std::function<unsigned long long()>& frameCounter()
{
    static std::function<unsigned long long()> counter;
    return counter;
}

// A 0..1 level as the mixer's 0..128 volume.
int mixVolume(float level)
{
    // Rounds to the nearest step: an effects volume of 0.5 times a gain of 0.5 is 0.25, which
    // gives 32 of 128.
    return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

namespace
{

ServiceSlot<AudioEngine> g_slot("AudioEngine");

} // namespace

// The pitch reader of one channel. The main thread sets it up before the channel plays (under the
// device lock) and changes `pitch`; the mixer's thread runs `reader` through the channel's effect.
struct AudioEngine::Voice
{
    Resampler reader;
    // Atomic because the main thread may change it while the mixer's thread is filling a buffer.
    std::atomic<float> pitch{1.0f};
};

// The channel's effect: its own sound, read at the voice's pitch, in place of the mixer's copy.
void AudioEngine::pitchEffect(int, void* stream, int bytes, void* voice)
{
    auto* v = static_cast<Voice*>(voice);
    // A frame is one 16-bit sample per channel: 4 bytes in stereo, so a 4096-byte buffer asks the
    // reader for 1024 frames.
    const auto frameBytes = static_cast<std::size_t>(v->reader.channels()) * sizeof(int16_t);
    // The pitch is loaded once per buffer, so a change is heard from the next buffer on. Relaxed
    // order is enough because no other data is published through this value.
    v->reader.fill(static_cast<int16_t*>(stream), static_cast<std::size_t>(bytes) / frameBytes,
                   static_cast<double>(v->pitch.load(std::memory_order_relaxed)));
}

void AudioEngine::createInstance()
{
    // The constructors are private, so the lambdas that call them have to be written inside
    // members of the class.
    g_slot.create([] { return new AudioEngine(); });
}

AudioEngine* AudioEngine::getInstance()
{
    return g_slot.get([] { return new AudioEngine(StandIn{}); });
}

void AudioEngine::destroyInstance()
{
    delete g_slot.take();
}

AudioEngine::AudioEngine(StandIn)
    : m_standIn(true)
{
}

void AudioEngine::setFrameCounter(std::function<unsigned long long()> counter)
{
    frameCounter() = std::move(counter);
}

AudioEngine::~AudioEngine()
{
    // Runs before the members are destroyed, so the device is closed and the mixer's thread has
    // stopped reading by the time `m_voices` is freed.
    end();
}

// Opens the device once. A machine without one is told once and then left alone: every later
// call is recorded and silent instead of retrying the open every frame.
bool AudioEngine::ensureDevice()
{
    if (m_standIn)
    {
        return false;
    }
    // Only Closed leads to an attempt. Unavailable lasts until `end` sets the state back to
    // Closed.
    if (m_device != DeviceState::Closed)
    {
        return m_device == DeviceState::Open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        log("audio: no audio device (%s); sounds are silent", SDL_GetError());
        m_device = DeviceState::Unavailable;
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0)
    {
        log("audio: the audio device cannot be opened (%s); sounds are silent", Mix_GetError());
        // Balances the successful init above, since `end` quits the subsystem only when the device
        // is Open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_device = DeviceState::Unavailable;
        return false;
    }
    // A missing mp3 decoder does not fail the open: other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    {
        log("audio: no mp3 decoder (%s); mp3 files are silent", Mix_GetError());
    }
    // Sized by what the mixer reports it allocated, not by what was asked, so each table index is
    // a real channel.
    m_channels.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), Channel{});
    if (!m_voices)
    {
        // Kept through `end` and used again when the device is reopened.
        m_voices = std::make_unique<Voice[]>(kMaxChannels);
    }
    int rate = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &m_deviceChannels);
    // The readers work on native-endian 16-bit samples. What the device really opened with decides
    // this, not the format requested above.
    m_deviceReadable = format == AUDIO_S16SYS && m_deviceChannels > 0;
    if (!m_deviceReadable)
    {
        log("audio: the device's sample format 0x%x cannot be pitched; effects play at pitch 1", format);
    }
    // The music volume may have been set before there was a device, so it is applied here.
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    m_device = DeviceState::Open;
    return true;
}

void AudioEngine::reportOnce(const std::string& key, const std::string& message)
{
    // `insert` reports true only for a new key. `end` does not clear the set, so a message stays
    // reported after the device is reopened.
    if (m_reported.insert(key).second)
    {
        // Passed as an argument and not as the format, because a file name may contain a percent
        // sign.
        log("%s", message.c_str());
    }
}

std::string AudioEngine::resolve(const std::string& file)
{
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path))
    {
        reportOnce(file, "audio: sound file \"" + file + "\" not found; it plays silence");
        return {};
    }
    return path;
}

// A null result has two meanings, told apart by `silent`: true when the file is missing or
// undecodable, false when only the device is lacking. That keeps the sound log the same for a
// missing file with or without a device.
Mix_Chunk* AudioEngine::loadEffect(const std::string& file, bool& silent)
{
    const std::string path = resolve(file);
    silent = path.empty();
    if (silent || !ensureDevice())
    {
        return nullptr;
    }
    // Keyed by the resolved path, so two names that lead to the same file share one chunk.
    if (auto found = m_effects.find(path); found != m_effects.end())
    {
        // A null entry marks a file that failed to decode earlier.
        silent = found->second == nullptr;
        return found->second;
    }
    // An undecodable file is cached as nothing, so it is reported and read only once.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
    {
        reportOnce(file,
                   "audio: sound file \"" + file + "\" cannot be decoded (" + Mix_GetError() + "); it plays silence");
        silent = true;
    }
    m_effects[path] = chunk;
    return chunk;
}

// Follows the same steps and the same meaning of `silent` as `loadEffect`, with a cache of its
// own.
Mix_Music* AudioEngine::loadMusic(const std::string& file, bool& silent)
{
    const std::string path = resolve(file);
    silent = path.empty();
    if (silent || !ensureDevice())
    {
        return nullptr;
    }
    // The device is already open here, as it must be before SDL_mixer loads music.
    if (auto found = m_music.find(path); found != m_music.end())
    {
        silent = found->second == nullptr;
        return found->second;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr)
    {
        reportOnce(file,
                   "audio: music file \"" + file + "\" cannot be decoded (" + Mix_GetError() + "); it plays silence");
        silent = true;
    }
    m_music[path] = music;
    return music;
}

// Fills in what all calls share; the other fields keep their defaults until the caller sets those
// that apply.
SoundLog::Entry AudioEngine::entry(SoundLog::What what, const std::string& file, float volume)
{
    SoundLog::Entry e;
    e.what = what;
    e.file = file;
    e.volume = volume;
    return e;
}

void AudioEngine::record(SoundLog::Entry entry)
{
    // Leaves before asking the counter, so an unread log costs almost nothing per call.
    if (!m_log.isRecording())
    {
        return;
    }
    const auto& counter = frameCounter();
    entry.frame = counter ? counter() : 0;
    m_log.add(std::move(entry));
}

void AudioEngine::preloadEffect(const std::string& file)
{
    bool silent = false;
    // The returned chunk is not needed: the call is made for its effect on the cache.
    loadEffect(file, silent);
    SoundLog::Entry e = entry(SoundLog::What::PreloadEffect, file, m_effectsVolume);
    e.silent = silent;
    record(std::move(e));
}

// Finds a channel for a new effect: a free one, or a new one while the mixer allows more, so a
// burst of effects is not cut short by a small channel count.
int AudioEngine::freeChannel()
{
    for (size_t i = 0; i < m_channels.size(); ++i)
    {
        // The mixer is asked directly, so a channel whose effect has ended is free even though its
        // table entry still holds the old id.
        if (Mix_Playing(static_cast<int>(i)) == 0)
        {
            return static_cast<int>(i);
        }
    }
    const int count = static_cast<int>(m_channels.size());
    if (count >= kMaxChannels)
    {
        return -1;
    }
    // Doubles the channels up to the limit, 16 to 32 and so on to 256. The old count is then the
    // index of the first new channel; if the mixer granted no more, the result is -1.
    m_channels.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(count * 2, kMaxChannels))));
    return count < static_cast<int>(m_channels.size()) ? count : -1;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    // NaN has to be replaced before the clamps, which work by comparison and cannot place it in a
    // range. Only the NaN arguments are replaced; the others keep their values.
    if (std::isnan(gain) || std::isnan(pan) || std::isnan(pitch))
    {
        log("audio: playEffect(\"%s\") with a NaN gain, pan or pitch; using 1, 0 and 1", file.c_str());
        gain = std::isnan(gain) ? 1.0f : gain;
        pan = std::isnan(pan) ? 0.0f : pan;
        pitch = std::isnan(pitch) ? 1.0f : pitch;
    }
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::clamp(pan, -1.0f, 1.0f);
    pitch = clampPitch(pitch);

    // Taken before anything can fail, so a silent play also has an id the caller can stop or ask
    // about.
    const unsigned id = ++m_lastId;
    bool silent = false;
    Mix_Chunk* chunk = loadEffect(file, silent);
    if (chunk != nullptr)
    {
        const int channel = freeChannel();
        if (channel >= 0)
        {
            // Must come before the play: once the channel runs, the mixer's thread may call the
            // effect at any moment.
            attachVoice(channel, chunk, loop, pitch);
        }
        // The mixer's count is of repeats, so 0 plays the sound once and -1 repeats it without
        // end.
        if (channel < 0 || Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        {
            reportOnce("channels", "audio: no free mixer channel; an effect was dropped");
            silent = true;
        }
        else
        {
            // Replaces the id of whatever played here before, so calls with the old id no longer
            // reach this channel.
            m_channels[static_cast<size_t>(channel)] = Channel{id, gain};
            Mix_Volume(channel, mixVolume(m_effectsVolume * gain));
            // Balance panning: the centre plays both sides at full level, a side pan fades the other.
            const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
            // A pan of 0.5 gives left 0.5 and right 1.0, sent to the mixer as 128 and 255.
            const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
            Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                           static_cast<Uint8>(std::lround(right * 255.0f)));
        }
    }
    SoundLog::Entry e = entry(SoundLog::What::PlayEffect, file, m_effectsVolume);
    e.loop = loop;
    e.gain = gain;
    e.pitch = pitch;
    e.pan = pan;
    e.id = id;
    e.silent = silent;
    record(std::move(e));
    if (loop)
    {
        // Kept apart from the channels, so a loop counts as live even without a device or when its
        // play was dropped.
        m_liveLoops.insert(id);
    }
    return id;
}

void AudioEngine::attachVoice(int channel, Mix_Chunk* chunk, bool loop, float pitch)
{
    // A play that never started leaves its effect behind; a channel carries only its own reader.
    Mix_UnregisterAllEffects(channel);
    // Placed after the unregister, so a channel that gets no reader does not keep an old one
    // either.
    if (!m_deviceReadable || !m_voices)
    {
        return;
    }
    Voice& voice = m_voices[static_cast<size_t>(channel)];
    // SDL_mixer converts a chunk to the device's layout when loading it, so the device's channel
    // count gives the frame size: 176400 bytes in stereo are 44100 frames.
    const auto frames = static_cast<std::size_t>(chunk->alen) / (static_cast<std::size_t>(m_deviceChannels) * 2u);
    // Keeps the mixer's thread out while source, length and position change together.
    SDL_LockAudio();
    voice.reader.start(reinterpret_cast<const int16_t*>(chunk->abuf), frames, m_deviceChannels, loop);
    voice.pitch.store(pitch, std::memory_order_relaxed);
    SDL_UnlockAudio();
    // Registered before the play sets its panning, so the pitched sound is what gets panned.
    if (Mix_RegisterEffect(channel, pitchEffect, nullptr, &voice) == 0)
    {
        reportOnce("pitch",
                   std::string("audio: no pitch reader on a channel (") + Mix_GetError() + "); it plays at pitch 1");
    }
}

float AudioEngine::clampPitch(float pitch)
{
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

// Answers -1 unless the play is still sounding. The id alone is not enough, because a finished
// effect leaves its id in the table until the channel is reused; id 0 is refused because unused
// entries carry it.
int AudioEngine::channelOf(unsigned id) const
{
    if (m_device != DeviceState::Open || id == 0)
    {
        return -1;
    }
    for (size_t i = 0; i < m_channels.size(); ++i)
    {
        if (m_channels[i].id == id && Mix_Playing(static_cast<int>(i)) != 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AudioEngine::setEffectPitch(unsigned id, float pitch)
{
    if (std::isnan(pitch))
    {
        log("audio: setEffectPitch(%u, NaN) refused", id);
        return;
    }
    pitch = clampPitch(pitch);
    const int channel = channelOf(id);
    // Stored even if the channel has no reader, in which case it changes nothing audible.
    if (channel >= 0 && m_voices)
    {
        m_voices[static_cast<size_t>(channel)].pitch.store(pitch, std::memory_order_relaxed);
    }
    SoundLog::Entry e = entry(SoundLog::What::EffectPitch, std::string(), m_effectsVolume);
    e.pitch = pitch;
    e.id = id;
    record(std::move(e));
}

void AudioEngine::setEffectGain(unsigned id, float gain)
{
    if (std::isnan(gain))
    {
        log("audio: setEffectGain(%u, NaN) refused", id);
        return;
    }
    gain = std::clamp(gain, 0.0f, 1.0f);
    const int channel = channelOf(id);
    if (channel >= 0)
    {
        // Remembered so that `setEffectsVolume` can work out this channel's loudness again.
        m_channels[static_cast<size_t>(channel)].gain = gain;
        Mix_Volume(channel, mixVolume(m_effectsVolume * gain));
    }
    SoundLog::Entry e = entry(SoundLog::What::EffectGain, std::string(), m_effectsVolume);
    e.gain = gain;
    e.id = id;
    record(std::move(e));
}

bool AudioEngine::isLoopLive(unsigned id) const
{
    return m_liveLoops.count(id) != 0;
}

void AudioEngine::stopEffect(unsigned id)
{
    // Id 0 is skipped because it would match every unused entry.
    if (m_device == DeviceState::Open && id != 0)
    {
        for (size_t i = 0; i < m_channels.size(); ++i)
        {
            if (m_channels[i].id == id)
            {
                Mix_HaltChannel(static_cast<int>(i));
                m_channels[i] = Channel{};
            }
        }
    }
    // Done outside the device check, so a loop that was never audible can be stopped too.
    m_liveLoops.erase(id);
    SoundLog::Entry e = entry(SoundLog::What::StopEffect, std::string(), m_effectsVolume);
    e.id = id;
    record(std::move(e));
}

bool AudioEngine::isEffectPlaying(unsigned id) const
{
    if (m_device != DeviceState::Open || id == 0)
    {
        return false;
    }
    for (size_t i = 0; i < m_channels.size(); ++i)
    {
        if (m_channels[i].id == id)
        {
            // Ids are unique, so the first match settles the answer.
            return Mix_Playing(static_cast<int>(i)) != 0;
        }
    }
    return false;
}

void AudioEngine::stopAllEffects()
{
    if (m_device == DeviceState::Open)
    {
        // Channel -1 means all channels to the mixer.
        Mix_HaltChannel(-1);
        std::fill(m_channels.begin(), m_channels.end(), Channel{});
    }
    m_liveLoops.clear();
    record(entry(SoundLog::What::StopAllEffects, std::string(), m_effectsVolume));
}

void AudioEngine::preloadBackgroundMusic(const std::string& file)
{
    bool silent = false;
    loadMusic(file, silent);
    SoundLog::Entry e = entry(SoundLog::What::PreloadMusic, file, m_musicVolume);
    e.silent = silent;
    record(std::move(e));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    bool silent = false;
    Mix_Music* music = loadMusic(file, silent);
    if (m_device == DeviceState::Open)
    {
        // Comes after the load and also when the new file is silent, so the old track ends in
        // either case.
        Mix_HaltMusic();
    }
    // The same string as the cache key, which is how `stopBackgroundMusic` finds the track to
    // free.
    m_musicPath = silent ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    // Without a device this is still true for a file that exists, so game logic sees the music as
    // playing.
    m_musicPlaying = !silent;
    // Unlike the effect call, this count is of plays: 1 plays the track once.
    if (music != nullptr && Mix_PlayMusic(music, loop ? -1 : 1) != 0)
    {
        reportOnce(file + "#play", "audio: music \"" + file + "\" cannot be played (" + Mix_GetError() + ")");
        m_musicPlaying = false;
        silent = true;
    }
    SoundLog::Entry e = entry(SoundLog::What::PlayMusic, file, m_musicVolume);
    e.loop = loop;
    e.silent = silent;
    record(std::move(e));
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (m_device == DeviceState::Open)
    {
        Mix_HaltMusic();
    }
    const std::string stopped = m_musicPath;
    m_musicPlaying = false;
    // The path outlives a plain stop, so a later stop with `releaseData` can still free that
    // track.
    if (releaseData && !stopped.empty())
    {
        if (auto found = m_music.find(stopped); found != m_music.end())
        {
            if (found->second != nullptr)
            {
                Mix_FreeMusic(found->second);
            }
            // Removed along with the data, so the next load decodes the file again instead of
            // finding a freed pointer.
            m_music.erase(found);
        }
        m_musicPath.clear();
    }
    record(entry(SoundLog::What::StopMusic, std::string(), m_musicVolume));
}

bool AudioEngine::isBackgroundMusicPlaying() const
{
    if (m_device == DeviceState::Open && m_musicPlaying)
    {
        // The flag stays true when a track ends by itself, so the mixer has the last word while a
        // device is open.
        return Mix_PlayingMusic() != 0;
    }
    return m_musicPlaying;
}

void AudioEngine::setEffectsVolume(float volume)
{
    if (std::isnan(volume))
    {
        log("audio: setEffectsVolume(NaN) refused; the effects volume stays %.2f",
            static_cast<double>(m_effectsVolume));
    }
    else
    {
        m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    }
    if (m_device == DeviceState::Open)
    {
        for (size_t i = 0; i < m_channels.size(); ++i)
        {
            if (m_channels[i].id != 0)
            {
                // Each channel keeps its own gain: with the volume set to 0.5, an effect of gain
                // 0.5 goes to 32 and one of gain 1 to 64.
                Mix_Volume(static_cast<int>(i), mixVolume(m_effectsVolume * m_channels[i].gain));
            }
        }
    }
    // A refused NaN is recorded too, with the unchanged volume; the pitch and gain setters return
    // without an entry.
    record(entry(SoundLog::What::EffectsVolume, std::string(), m_effectsVolume));
}

float AudioEngine::getEffectsVolume() const
{
    return m_effectsVolume;
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    if (std::isnan(volume))
    {
        log("audio: setBackgroundMusicVolume(NaN) refused; the music volume stays %.2f",
            static_cast<double>(m_musicVolume));
    }
    else
    {
        m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    }
    if (m_device == DeviceState::Open)
    {
        Mix_VolumeMusic(mixVolume(m_musicVolume));
    }
    record(entry(SoundLog::What::MusicVolume, std::string(), m_musicVolume));
}

float AudioEngine::getBackgroundMusicVolume() const
{
    return m_musicVolume;
}

bool AudioEngine::hasDevice() const
{
    return m_device == DeviceState::Open;
}

SoundLog& AudioEngine::getSoundLog()
{
    return m_log;
}

// Playback stops first, then the decoded data is freed, and the device closes last, since music
// should be freed while the mixer is open. `m_lastId` is not reset, so an id from before cannot
// match a later play.
void AudioEngine::end()
{
    if (m_device == DeviceState::Open)
    {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // The caches fill only while a device is open, so without one there is nothing to free.
    for (auto& [path, chunk] : m_effects)
    {
        if (chunk != nullptr)
        {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [path, music] : m_music)
    {
        if (music != nullptr)
        {
            Mix_FreeMusic(music);
        }
    }
    m_effects.clear();
    m_music.clear();
    m_channels.clear();
    m_liveLoops.clear();
    m_musicPlaying = false;
    m_musicPath.clear();
    if (m_device == DeviceState::Open)
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Also clears Unavailable, so the next call that needs a device tries to open one again.
    m_device = DeviceState::Closed;
}

} // namespace engine
