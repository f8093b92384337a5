#pragma once

#include "engine/render/Image.h"


#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Thread;

namespace engine
{

class Texture2D;

// The process-wide cache of textures made from image files, keyed by the asset name they were
// asked for ("bg_02.png"); names resolve through FileUtils. The cache keeps one reference to
// every texture it holds, so a texture lives while it is cached or used by a node.
//
// Asynchronous loads decode on one loader thread and finish on the main thread: each finished
// decode is uploaded, cached and its callback run from `pollAsyncResults`, which the Director's
// scheduler calls once a frame (before node updates) while loads are pending. Callbacks run in completion order, which
// with one loader thread is request order, once each; an image that cannot be loaded gets its
// callback with nullptr. A request for a name already cached also completes through the poll
// (never inside addImageAsync), in its place in the order. Callbacks registered with an owner
// can be dropped with `unbindImageAsync(owner)`: a scene that leaves calls it so that late
// completions never reach it; the images still load into the cache.
//
// Everything but the decoding is main thread only.
class TextureCache
{
public:
    using Callback = std::function<void(Texture2D* texture)>;

    static TextureCache* getInstance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture for `file`, loading it now if needed; nullptr (logged) when the file is
    // missing or cannot be decoded. The cache owns the texture (do not release it).
    Texture2D* addImage(const std::string& file);
    void addImageAsync(const std::string& file, Callback callback, const void* owner = nullptr);

    // Drops the pending callbacks of `owner` (both names do the same).
    void unbindImageAsync(const void* owner);
    void cancelAsyncCallbacks(const void* owner);
    void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTextureForKey(const std::string& file);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t cachedTextureCount() const;

    // Finishes every decode the loader thread has completed so far; returns how many callbacks
    // ran. Called by the per-frame poll; tests and tools may call it directly.
    size_t pollAsyncResults();
    // Requests not yet delivered (decoding, or decoded and waiting for the poll).
    size_t pendingAsyncCount() const;
    // Blocks until the loader thread has decoded everything requested so far (tests, tools).
    void waitForLoader();

private:
    TextureCache();

    struct Request
    {
        uint64_t id = 0;
        std::string key;
        std::string fullPath;
        bool alreadyCached = false;
    };
    struct Decoded
    {
        uint64_t id = 0;
        Image image;
        std::string error;
    };
    struct Pending
    {
        std::string key;
        Callback callback;
        const void* owner = nullptr;
    };

    static Decoded decode(const Request& request);
    void loaderMain();
    void startLoader();
    void schedulePoll();
    Texture2D* insert(const std::string& key, const Image& image);

    std::map<std::string, Texture2D*> m_textures;
    std::map<uint64_t, Pending> m_pending;
    uint64_t m_nextId = 1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Request> m_requests;
    std::deque<Decoded> m_decoded;
    bool m_busy = false;
    bool m_stopping = false;
    // An SDL thread rather than a std::thread: SDL frees its per-thread error text when its own
    // threads end, and SDL2_image reports through it.
    SDL_Thread* m_loader = nullptr;
};

} // namespace engine
