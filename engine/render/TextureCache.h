#pragma once

#include "engine/base/Rect.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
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
// Atlases: pictures drawn together can be packed into one atlas picture (`addAtlas`). A packed
// name then loads as a region of the atlas (see Texture2D): the first request of any of its
// names decodes the atlas once, synchronously or on the loader thread, and every name of it is
// cached as its region; later requests of the atlas's names decode nothing. The picture's own
// file stays the answer wherever the atlas cannot serve: before it is registered, when the atlas
// picture is missing or damaged (logged once; the atlas is then set aside), or for a region that
// is not inside the atlas picture (logged).
//
// Everything but the decoding is main thread only.
class TextureCache
{
public:
    using Callback = std::function<void(Texture2D* texture)>;

    // A picture's place in an atlas, in the atlas's pixels (top-left origin) with the picture's
    // own size; `rotated` when it is stored a quarter turn clockwise. A trimmed picture has its
    // stored `pieces` instead (see Texture2D), and only the size of `rect` counts.
    struct AtlasRegion
    {
        std::string name;
        Rect rect;
        bool rotated = false;
        std::vector<Texture2D::Piece> pieces;
    };

    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot), before the GL
    // context goes. Without a live one, `getInstance` answers a stand-in cache of its own, which
    // starts empty: the live cache's textures are gone with it, and nothing is uploaded to a GL
    // that has no current context.
    static void createInstance();
    static TextureCache* getInstance();
    static void destroyInstance();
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

    // Registers an atlas picture and the names packed in it; nothing is decoded until a name is
    // asked for. A name already packed in another atlas moves to this one (logged). Registering
    // the same atlas picture again replaces its list. Returns how many names it serves.
    // `pixelsWide` × `pixelsHigh` is the atlas picture's size as its description gives it: an
    // atlas picture of another size is not the one described, and is set aside when it loads.
    size_t addAtlas(const std::string& atlasFile, int pixelsWide, int pixelsHigh,
                    const std::vector<AtlasRegion>& regions);
    // The atlas picture a name is packed in (empty when none, or when that atlas was set aside).
    std::string atlasFor(const std::string& file) const;
    // Forgets every atlas (cached regions stay cached until removed, like any texture).
    void removeAllAtlases();

    // One cached texture as the cache holds it: a region of an atlas owns no pixels (`bytes` 0)
    // and names its atlas; `users` counts the references beyond the cache's own (nodes, frames).
    struct Holding
    {
        std::string name;
        int pixelsWide = 0;
        int pixelsHigh = 0;
        bool alpha = false;
        std::string atlas;
        unsigned users = 0;
        size_t bytes = 0;
    };
    // What the cache holds, by name; `bytes` is what was handed to the GL (three bytes a pixel
    // for an opaque picture, four otherwise).
    std::vector<Holding> holdings() const;

    // Pictures that a single screen shows (a full-screen background) are worth their memory only
    // while that screen is up: marked with `releaseWhenUnused`, a picture is dropped by
    // `releaseUnusedPictures` whenever nothing but the cache holds it, and loaded again from its
    // file on the next request. The Director sweeps after every scene change, once the scene
    // that went is gone. Other pictures stay cached until removed. A packed name is never
    // dropped this way (its pixels are the atlas's).
    void releaseWhenUnused(const std::string& file);
    // Drops the marked pictures nothing uses; returns how many went.
    size_t releaseUnusedPictures();

    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    size_t cachedTextureCount() const;

    // Starts decoding `files` on the loader thread now, ahead of their loads: a launch asks for
    // its pictures before the window and the GL context exist, and those take the main thread
    // long enough to decode most of them meanwhile. A later load of one of them (synchronous or
    // not; an atlased name: of its atlas) takes the decoded picture instead of decoding it again,
    // in its own place in the order of completions. Nothing is cached or called back by this;
    // pictures decoded and never asked for are dropped with `removeAllTextures`. Without a loader
    // thread it does nothing.
    void prefetch(const std::vector<std::string>& files);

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
        // The atlas whose picture this request decodes for `key`; empty for a file of its own.
        std::string atlas;
        // A prefetch: the picture is decoded into `m_prefetched`, nobody waits for it.
        bool prefetch = false;
    };
    struct Decoded
    {
        uint64_t id = 0;
        Image image;
        std::string error;
        std::string atlas;
    };
    struct Atlas
    {
        std::vector<AtlasRegion> regions;
        int pixelsWide = 0;
        int pixelsHigh = 0;
        bool decoding = false;
        bool failed = false;
    };
    struct Pending
    {
        std::string key;
        Callback callback;
        const void* owner = nullptr;
    };

    static Decoded decode(const Request& request);
    void loaderMain();
    // The prefetched picture of `fullPath`, taken out of `m_prefetched` (locked); empty when there
    // is none, or when it is larger than the GL (known by now) takes.
    Image takePrefetched(const std::string& fullPath);
    void startLoader();
    Texture2D* insert(const std::string& key, const Image& image);
    // The atlas picture is loaded (or failed: nullptr): caches the regions of its names.
    void atlasLoaded(const std::string& atlasFile, Texture2D* atlas);
    Atlas* usableAtlasFor(const std::string& file, std::string* atlasFile);

    std::map<std::string, Atlas> m_atlases;
    std::map<std::string, std::string> m_atlasOfName;

    std::map<std::string, Texture2D*> m_textures;
    std::set<std::string> m_releasedWhenUnused;
    std::map<uint64_t, Pending> m_pending;
    uint64_t m_nextId = 1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Request> m_requests;
    std::deque<Decoded> m_decoded;
    // Prefetched pictures by full path, until a load takes them.
    std::map<std::string, Image> m_prefetched;
    bool m_busy = false;
    bool m_stopping = false;
    // An SDL thread rather than a std::thread: SDL frees its per-thread error text when its own
    // threads end, and SDL2_image reports through it.
    SDL_Thread* m_loader = nullptr;
};

} // namespace engine
