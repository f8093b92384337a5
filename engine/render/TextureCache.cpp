/*
 * Loads pictures by file name once and hands out the shared textures, either at once or through a
 * loader thread, and cuts packed pictures out of atlases. The thread only decodes: requests go to
 * it in `m_requests`, images come back in `m_decoded` or `m_prefetched`, and `m_mutex` guards
 * these queues and the busy and stopping flags. Textures, atlas tables and pending callbacks are
 * used without the lock, by the thread that owns the GL context. Asynchronous loads finish only
 * when `pollAsyncResults` is called, which uploads the images and runs the callbacks.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

#include <SDL_thread.h>

#include <algorithm>
#include <utility>

namespace engine
{

namespace
{

// A picture is refused before decoding when the GL could not hold it as one texture anyway. The
// GL says how large it can go once a context is current (always so by the first load).
void limitPicturesToTheGL()
{
    static bool asked = false;
    if (asked)
    {
        return;
    }
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // `side` stays 0 when GL gives no answer, for instance with no context. Nothing is recorded
    // then, and the next load asks again.
    if (side > 0)
    {
        Image::setMaxSide(side);
        asked = true;
    }
}

} // namespace

namespace
{

ServiceSlot<TextureCache> g_slot("TextureCache");

} // namespace

void TextureCache::createInstance()
{
    g_slot.create([] { return new TextureCache(); });
}

TextureCache* TextureCache::getInstance()
{
    // The same constructor serves both cases; it starts no thread, as the loader waits for the
    // first asynchronous load or prefetch.
    return g_slot.get([] { return new TextureCache(); });
}

void TextureCache::destroyInstance()
{
    delete g_slot.take();
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that it cannot fall between the loader's test of the flag and its
        // going to sleep, where the wake-up would be lost.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_loader)
    {
        // The thread uses this object's queues and mutex, so it has to end before they are
        // destroyed. It finishes the picture in hand and leaves the rest of the queue undone.
        SDL_WaitThread(m_loader, nullptr);
        m_loader = nullptr;
    }
    removeAllTextures();
}

Texture2D* TextureCache::insert(const std::string& key, const Image& image)
{
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image))
    {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    // The reference from `new` becomes the cache's own. Callers make sure the key is free first,
    // because a texture already under it would be overwritten without being released.
    m_textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& file)
{
    if (Texture2D* cached = getTextureForKey(file))
    {
        return cached;
    }
    std::string atlasFile;
    if (Atlas* atlas = usableAtlasFor(file, &atlasFile))
    {
        // The atlas picture is never a packed name itself (addAtlas refuses that), so this
        // loads it as a file of its own.
        atlas->decoding = false;
        atlasLoaded(atlasFile, addImage(atlasFile));
        // Still missing when the atlas failed to load or this region did not fit in it. The
        // picture's own file is then tried below.
        if (Texture2D* region = getTextureForKey(file))
        {
            return region;
        }
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
    {
        log("TextureCache: no image file \"%s\"", file.c_str());
        return nullptr;
    }
    Image::initDecoders();
    limitPicturesToTheGL();
    Image image = takePrefetched(path);
    std::string error;
    // The file is read only when no prefetched image was waiting for this path.
    if (image.empty() && !image.loadFromFile(path, &error))
    {
        log("TextureCache: cannot decode \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    return insert(file, image);
}

// Splits a load in two: a `Pending` with the callback stays here, and a `Request` with the same id
// goes to the loader. Even a cached picture makes the whole trip, so the callback never runs
// inside this call and answers come in the order of the requests.
void TextureCache::addImageAsync(const std::string& file, Callback callback, const void* owner)
{
    Request request;
    request.id = m_nextId++;
    request.key = file;
    request.alreadyCached = getTextureForKey(file) != nullptr;
    std::string atlasFile;
    Atlas* atlas = request.alreadyCached ? nullptr : usableAtlasFor(file, &atlasFile);
    if (atlas != nullptr && atlas->decoding)
    {
        // An earlier request decodes the atlas; this one completes after it, from the cache.
        request.alreadyCached = true;
    }
    else if (atlas != nullptr && getTextureForKey(atlasFile) != nullptr)
    {
        // The atlas is loaded but this region was removed since: cut it again now.
        atlasLoaded(atlasFile, getTextureForKey(atlasFile));
        request.alreadyCached = getTextureForKey(file) != nullptr;
    }
    else if (atlas != nullptr)
    {
        // For two pictures of one atlas, the first request carries the atlas and the second finds
        // this flag set and decodes nothing. The queue keeps their order, so the atlas has been
        // cut by the time the second is answered.
        atlas->decoding = true;
        request.atlas = atlasFile;
        request.fullPath = FileUtils::getInstance()->fullPathForFilename(atlasFile);
    }
    if (!request.alreadyCached && request.atlas.empty())
    {
        // Resolved here: FileUtils belongs to the main thread. An unknown name still travels
        // through the loader so that its (empty) completion keeps its place in the order.
        request.fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    }
    // The loader never touches `m_pending`, so no lock is needed here.
    m_pending[request.id] = Pending{file, std::move(callback), owner};

    startLoader();
    if (!m_loader)
    {
        // No thread to be had: decode here, still answering through the poll.
        Decoded decoded = decode(request);
        std::lock_guard lock(m_mutex);
        m_decoded.push_back(std::move(decoded));
    }
    else
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    m_wake.notify_one();
}

void TextureCache::prefetch(const std::vector<std::string>& files)
{
    startLoader();
    // Decoding here instead would hold up the caller, which a prefetch is meant to avoid; the
    // pictures are simply loaded when asked for.
    if (!m_loader)
    {
        return;
    }
    std::vector<Request> requests;
    for (const std::string& file : files)
    {
        if (getTextureForKey(file) != nullptr)
        {
            continue;
        }
        std::string atlasFile;
        const Atlas* atlas = usableAtlasFor(file, &atlasFile);
        Request request;
        request.prefetch = true;
        // A packed picture stands for its whole atlas, so ten names from one atlas give the same
        // path and queue one decode. The check below compares paths within this call only.
        request.fullPath = FileUtils::getInstance()->fullPathForFilename(atlas != nullptr ? atlasFile : file);
        const bool queued = std::any_of(requests.begin(), requests.end(),
                                        [&](const Request& r) { return r.fullPath == request.fullPath; });
        if (!request.fullPath.empty() && !queued)
        {
            requests.push_back(std::move(request));
        }
    }
    {
        std::lock_guard lock(m_mutex);
        for (Request& request : requests)
        {
            m_requests.push_back(std::move(request));
        }
    }
    m_wake.notify_one();
}

Image TextureCache::takePrefetched(const std::string& fullPath)
{
    // Both the loader and `addImage` come here, and the mutex is not recursive: callers must not
    // hold it already.
    std::lock_guard lock(m_mutex);
    const auto found = m_prefetched.find(fullPath);
    if (found == m_prefetched.end())
    {
        return Image();
    }
    // An image is handed out once and then forgotten, so its pixels do not stay in memory beside
    // the texture made from them.
    Image image = std::move(found->second);
    m_prefetched.erase(found);
    // Decoded before the GL's own limit was known: a picture beyond it is decoded (and refused)
    // again, as any other would be.
    if (image.width() > Image::maxSide() || image.height() > Image::maxSide())
    {
        return Image();
    }
    return image;
}

void TextureCache::startLoader()
{
    if (m_loader)
    {
        return;
    }
    // Both steps come before the thread exists: the GL limit can be asked only where the context
    // is current, and the loader needs the decoders ready for its first picture.
    Image::initDecoders();
    limitPicturesToTheGL();
    m_loader = SDL_CreateThread(
        [](void* cache)
        {
            static_cast<TextureCache*>(cache)->loaderMain();
            return 0;
        },
        "texture loader", this);
    if (!m_loader)
    {
        log("TextureCache: cannot start the loader thread: %s", SDL_GetError());
    }
}

// Works on the request and its own result alone, touching no member of the cache, so it can run on
// either thread without the lock.
TextureCache::Decoded TextureCache::decode(const Request& request)
{
    Decoded decoded;
    decoded.id = request.id;
    decoded.atlas = request.atlas;
    if (request.alreadyCached)
    {
        // Nothing to decode: the poll hands out the cached texture.
    }
    else if (request.fullPath.empty())
    {
        decoded.error = "no such file";
    }
    else if (!decoded.image.loadFromFile(request.fullPath, &decoded.error) && decoded.error.empty())
    {
        // A failure must leave some text behind. `pollAsyncResults` takes an empty image without
        // an error for a picture that was cached, and would load it again.
        decoded.error = "cannot decode";
    }
    return decoded;
}

// Holds the lock while it looks at the queues and lets go of it for the decoding, so the main
// thread can add requests or collect results meanwhile.
void TextureCache::loaderMain()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
        // Tested before the queue, so stopping does not wait for the requests that are left.
        if (m_stopping)
        {
            return;
        }
        Request request = std::move(m_requests.front());
        m_requests.pop_front();
        // Raised under the same lock as the removal from the queue. Otherwise `waitForLoader`
        // could find the queue empty and return while this picture is still being decoded.
        m_busy = true;
        lock.unlock();

        if (request.prefetch)
        {
            Decoded decoded = decode(request);
            lock.lock();
            // A prefetch that fails is dropped without a word; the real request decodes the file
            // again and reports the error.
            if (decoded.error.empty())
            {
                m_prefetched[request.fullPath] = std::move(decoded.image);
            }
        }
        else
        {
            // A picture prefetched earlier is decoded already (the queue is worked in order).
            Decoded decoded;
            // A request answered from the cache needs no pixels, so it leaves any prefetched image
            // where it is.
            Image prefetched = request.alreadyCached ? Image() : takePrefetched(request.fullPath);
            if (!prefetched.empty())
            {
                decoded.id = request.id;
                decoded.atlas = request.atlas;
                decoded.image = std::move(prefetched);
            }
            else
            {
                decoded = decode(request);
            }
            lock.lock();
            m_decoded.push_back(std::move(decoded));
        }
        m_busy = false;
        if (m_requests.empty())
        {
            m_idle.notify_all();
        }
    }
}

// Finishes the decoded requests in order. An atlas is uploaded and cut first, then the picture
// asked for is looked up, uploaded or loaded again, and last its callback runs, with nullptr on
// failure. Returns the number of callbacks run, failures included.
size_t TextureCache::pollAsyncResults()
{
    std::deque<Decoded> finished;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue at once frees the lock before any upload or callback. A callback
        // may therefore request more pictures; their results wait for a later poll.
        finished.swap(m_decoded);
    }

    size_t delivered = 0;
    for (Decoded& decoded : finished)
    {
        if (!decoded.atlas.empty())
        {
            const auto atlas = m_atlases.find(decoded.atlas);
            if (atlas != m_atlases.end())
            {
                // Cleared on failure too, or later requests would go on waiting for a decode that
                // has already ended.
                atlas->second.decoding = false;
            }
            if (!getTextureForKey(decoded.atlas))
            {
                if (decoded.image.empty())
                {
                    log("TextureCache: cannot load the atlas \"%s\": %s", decoded.atlas.c_str(),
                        decoded.error.empty() ? "cannot decode" : decoded.error.c_str());
                }
                atlasLoaded(decoded.atlas, decoded.image.empty() ? nullptr : insert(decoded.atlas, decoded.image));
            }
            else
            {
                atlasLoaded(decoded.atlas, getTextureForKey(decoded.atlas));
            }
            // From here on the request is one for the packed name, answered from the cache (or,
            // should the atlas have failed, from the picture's own file).
            decoded.image = Image();
            decoded.error.clear();
        }
        const auto found = m_pending.find(decoded.id);
        if (found == m_pending.end())
        {
            continue;
        }
        // Taken out of the map before the callback runs, so the callback can add or unbind
        // requests freely. Each entry is looked up in its turn, so an owner unbound by an earlier
        // callback in this round is not called.
        Pending pending = std::move(found->second);
        m_pending.erase(found);

        // A synchronous load (or an earlier request) may have cached the name meanwhile.
        Texture2D* texture = getTextureForKey(pending.key);
        if (!texture && !decoded.image.empty())
        {
            texture = insert(pending.key, decoded.image);
        }
        else if (!texture && decoded.error.empty())
        {
            // Cached at request time but removed since: load it again now.
            texture = addImage(pending.key);
        }
        if (!texture && !decoded.error.empty())
        {
            log("TextureCache: cannot load \"%s\": %s", pending.key.c_str(), decoded.error.c_str());
        }

        // Dropped callbacks have no callback left (see unbindImageAsync).
        if (pending.callback)
        {
            pending.callback(texture);
            ++delivered;
        }
    }
    return delivered;
}

void TextureCache::unbindImageAsync(const void* owner)
{
    for (auto& [id, pending] : m_pending)
    {
        if (pending.owner == owner)
        {
            // Only the callback goes. The entry stays, so the picture is still uploaded and cached
            // when its turn comes.
            pending.callback = nullptr;
        }
    }
}

void TextureCache::cancelAsyncCallbacks(const void* owner)
{
    unbindImageAsync(owner);
}

void TextureCache::unbindAllImageAsync()
{
    for (auto& [id, pending] : m_pending)
    {
        pending.callback = nullptr;
    }
}

size_t TextureCache::pendingAsyncCount() const
{
    return m_pending.size();
}

void TextureCache::waitForLoader()
{
    std::unique_lock lock(m_mutex);
    // Waits for decoding only; the results still need a `pollAsyncResults`. Without a loader
    // thread nothing is ever queued, so this returns at once.
    m_idle.wait(lock, [this] { return m_stopping || (m_requests.empty() && !m_busy); });
}

size_t TextureCache::addAtlas(const std::string& atlasFile, int pixelsWide, int pixelsHigh,
                              const std::vector<AtlasRegion>& regions)
{
    if (atlasFile.empty() || m_atlasOfName.count(atlasFile) != 0)
    {
        log("TextureCache: \"%s\" cannot be an atlas picture (no name, or itself packed in an atlas)",
            atlasFile.c_str());
        return 0;
    }
    Atlas& atlas = m_atlases[atlasFile];
    // Describing an atlas again replaces its list. The old names go first, or each one repeated in
    // the new list would be taken for a duplicate.
    for (const AtlasRegion& old : atlas.regions)
    {
        m_atlasOfName.erase(old.name);
    }
    atlas.regions.clear();
    // A new description gives an atlas that was set aside another chance.
    atlas.failed = false;
    atlas.pixelsWide = pixelsWide;
    atlas.pixelsHigh = pixelsHigh;
    for (const AtlasRegion& region : regions)
    {
        // No name may be both an atlas and a packed picture. `addImage` relies on this: it calls
        // itself for the atlas file, and that inner call must not look for an atlas in turn.
        if (region.name.empty() || region.name == atlasFile || m_atlases.count(region.name) != 0)
        {
            log("TextureCache: atlas \"%s\": \"%s\" cannot be packed; left out", atlasFile.c_str(),
                region.name.c_str());
            continue;
        }
        // `emplace` leaves an existing entry alone, and `where` then tells which atlas has the
        // name.
        const auto [where, added] = m_atlasOfName.emplace(region.name, atlasFile);
        if (!added)
        {
            if (where->second == atlasFile)
            {
                log("TextureCache: atlas \"%s\" lists \"%s\" twice; the first place is used", atlasFile.c_str(),
                    region.name.c_str());
                continue;
            }
            log("TextureCache: \"%s\" moves from atlas \"%s\" to \"%s\"", region.name.c_str(), where->second.c_str(),
                atlasFile.c_str());
            // A name belongs to one atlas at a time. If A lists a picture and B then lists it too,
            // it leaves A's regions here, so loading A later cannot put its version back in the
            // cache.
            std::vector<AtlasRegion>& other = m_atlases[where->second].regions;
            other.erase(
                std::remove_if(other.begin(), other.end(), [&](const AtlasRegion& r) { return r.name == region.name; }),
                other.end());
            where->second = atlasFile;
        }
        atlas.regions.push_back(region);
    }
    return atlas.regions.size();
}

std::string TextureCache::atlasFor(const std::string& file) const
{
    const auto found = m_atlasOfName.find(file);
    if (found == m_atlasOfName.end())
    {
        return std::string();
    }
    const auto atlas = m_atlases.find(found->second);
    // An atlas that was set aside counts as none, in step with `usableAtlasFor`.
    return atlas != m_atlases.end() && !atlas->second.failed ? found->second : std::string();
}

void TextureCache::removeAllAtlases()
{
    // Forgets the descriptions only; textures already cut stay cached. An atlas still being
    // decoded is uploaded under its own name but no longer cut.
    m_atlases.clear();
    m_atlasOfName.clear();
}

// Writes `atlasFile` only when it returns an atlas. The pointer leads into `m_atlases`, so it must
// not be kept beyond the removal of that entry.
TextureCache::Atlas* TextureCache::usableAtlasFor(const std::string& file, std::string* atlasFile)
{
    const auto found = m_atlasOfName.find(file);
    if (found == m_atlasOfName.end())
    {
        return nullptr;
    }
    const auto atlas = m_atlases.find(found->second);
    if (atlas == m_atlases.end() || atlas->second.failed)
    {
        return nullptr;
    }
    *atlasFile = found->second;
    return &atlas->second;
}

// Cuts every region of a loaded atlas into the cache as a texture of its own name, or sets the
// atlas aside when `texture` is null or has the wrong size. It can be called again with the same
// texture, and then makes only the regions that are missing.
void TextureCache::atlasLoaded(const std::string& atlasFile, Texture2D* texture)
{
    const auto found = m_atlases.find(atlasFile);
    if (found == m_atlases.end())
    {
        return;
    }
    Atlas& atlas = found->second;
    if (texture == nullptr)
    {
        log("TextureCache: atlas \"%s\" set aside; its %zu pictures load from their own files", atlasFile.c_str(),
            atlas.regions.size());
        // The names stay in `m_atlasOfName`, but lookups pass over a failed atlas, so each picture
        // falls back to its own file.
        atlas.failed = true;
        return;
    }
    // The rectangles were measured on a picture of the described size; on another one they could
    // lie inside it and still show the wrong pixels.
    if (texture->getPixelsWide() != atlas.pixelsWide || texture->getPixelsHigh() != atlas.pixelsHigh)
    {
        log("TextureCache: atlas \"%s\" is %d x %d but its description says %d x %d; set aside, its %zu pictures "
            "load from their own files",
            atlasFile.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), atlas.pixelsWide, atlas.pixelsHigh,
            atlas.regions.size());
        atlas.failed = true;
        return;
    }
    std::vector<AtlasRegion> kept;
    for (const AtlasRegion& region : atlas.regions)
    {
        const auto cached = m_textures.find(region.name);
        // Comparing the atlas pointer matters after the atlas was removed and loaded anew: regions
        // of the old texture are then replaced, not kept.
        if (cached != m_textures.end() && cached->second->getAtlas() == texture)
        {
            kept.push_back(region);
            continue;
        }
        auto* picture = new Texture2D();
        picture->setPath(region.name);
        // For a trimmed picture only the size of `rect` is used, as the size of the whole picture;
        // the pieces say where its pixels are.
        const bool placed = region.pieces.empty()
                                ? picture->initAsRegion(texture, region.rect, region.rotated)
                                : picture->initAsTrimmedRegion(texture, static_cast<int>(region.rect.size.width),
                                                               static_cast<int>(region.rect.size.height), region.pieces);
        if (!placed)
        {
            // Logged by the texture; the name loads from its own file from now on.
            picture->release();
            m_atlasOfName.erase(region.name);
            continue;
        }
        // A copy decoded from the picture's own file before the atlas was there gives way; nodes
        // that hold it keep it.
        if (cached != m_textures.end())
        {
            // Gives up the cache's reference only. The entry is then pointed at the new region in
            // place.
            cached->second->release();
            cached->second = picture;
        }
        else
        {
            m_textures[region.name] = picture;
        }
        kept.push_back(region);
    }
    // Exchanged after the loop, which is still walking the old list. Regions that could not be
    // placed drop out here.
    atlas.regions.swap(kept);
}

void TextureCache::releaseWhenUnused(const std::string& file)
{
    // Only marks the name. The mark outlasts a release, so a picture loaded again later can be
    // released again.
    m_releasedWhenUnused.insert(file);
}

size_t TextureCache::releaseUnusedPictures()
{
    size_t released = 0;
    for (const std::string& file : m_releasedWhenUnused)
    {
        const auto found = m_textures.find(file);
        // A count of 1 is the cache's own reference, so nobody else holds the picture. Regions are
        // passed over: they have no GL texture, and releasing one would free no pixels.
        if (found == m_textures.end() || found->second->getAtlas() != nullptr ||
            found->second->referenceCount() > 1)
        {
            continue;
        }
        found->second->release();
        m_textures.erase(found);
        ++released;
    }
    return released;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const
{
    const auto found = m_textures.find(file);
    return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::removeTextureForKey(const std::string& file)
{
    const auto found = m_textures.find(file);
    if (found != m_textures.end())
    {
        Texture2D* texture = found->second;
        // Drops the entry before the reference, so the map never holds a pointer to a destroyed
        // texture. Others that hold a reference keep the texture alive, and a later load of the
        // name makes a second one.
        m_textures.erase(found);
        texture->release();
    }
}

void TextureCache::removeAllTextures()
{
    {
        // The loader may be storing a prefetched image at this moment, so this map needs the lock;
        // the textures do not.
        std::lock_guard lock(m_mutex);
        m_prefetched.clear();
    }
    std::map<std::string, Texture2D*> textures;
    // The cache is already empty when the first texture is released. Requests under way are not
    // cancelled and put their pictures back at a later poll.
    textures.swap(m_textures);
    for (auto& [key, texture] : textures)
    {
        texture->release();
    }
}

std::vector<TextureCache::Holding> TextureCache::holdings() const
{
    std::vector<Holding> held;
    held.reserve(m_textures.size());
    for (const auto& [key, texture] : m_textures)
    {
        Holding holding;
        holding.name = key;
        holding.pixelsWide = texture->getPixelsWide();
        holding.pixelsHigh = texture->getPixelsHigh();
        holding.alpha = texture->hasAlpha();
        // The cache's own reference is left out, so 0 means that nobody else holds the texture.
        holding.users = texture->referenceCount() - 1;
        if (const Texture2D* atlas = texture->getAtlas())
        {
            holding.atlas = atlas->getPath();
        }
        else
        {
            // Mirrors the upload format: 100 x 50 pixels count as 20000 bytes with alpha and 15000
            // without. A region gets no figure here, because its pixels are counted once, with the
            // atlas.
            holding.bytes = static_cast<size_t>(holding.pixelsWide) * static_cast<size_t>(holding.pixelsHigh) *
                            (holding.alpha ? 4u : 3u);
        }
        held.push_back(std::move(holding));
    }
    return held;
}

size_t TextureCache::cachedTextureCount() const
{
    return m_textures.size();
}

} // namespace engine
