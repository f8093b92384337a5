/*
 * Registers the named pictures of an atlas from a description file and hands them out as sprite
 * frames. addSpriteFramesWithFile checks the description, turns its valid entries into regions,
 * passes them to TextureCache, and records in m_names those that TextureCache then reports in this
 * atlas. Lookups need both the recorded name and a current answer from atlasFor, so the two caches
 * have to agree. A bad entry is logged and skipped while the others still register.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>
#include <utility>
#include <vector>

namespace engine
{

namespace
{

// A whole, non-negative number of pixels no larger than any texture can be; -1 otherwise.
int pixels(const Value* value)
{
    if (value == nullptr || !value->isNumber())
    {
        // A missing key and a value of the wrong type both become -1, so callers catch them with
        // the same comparison as a bad number.
        return -1;
    }
    const double v = value->asDouble();
    constexpr double kLargest = 1 << 16;
    // Tested before the cast, because converting NaN, infinity or a number too large for int is
    // undefined. 12.0 gives 12 and 65536 still passes, while 12.5, -3 and 65537 give -1.
    if (!std::isfinite(v) || v < 0.0 || v > kLargest || v != std::floor(v))
    {
        return -1;
    }
    return static_cast<int>(v);
}

// The pieces of a trimmed frame ("pieces": an array of places); false when the array or one of
// its pieces is not a whole place.
bool readPieces(const Value& value, std::vector<Texture2D::Piece>& pieces)
{
    // An empty array is refused, since a region without pieces could not be told from an untrimmed
    // one at (0, 0).
    if (value.type() != Value::Type::Vector || value.asValueVector().empty())
    {
        return false;
    }
    for (const Value& entry : value.asValueVector())
    {
        if (entry.type() != Value::Type::Map)
        {
            return false;
        }
        const ValueMap& place = entry.asValueMap();
        const int x = pixels(place.find("x"));
        const int y = pixels(place.find("y"));
        const int w = pixels(place.find("w"));
        const int h = pixels(place.find("h"));
        const int left = pixels(place.find("left"));
        const int top = pixels(place.find("top"));
        const Value* opaque = place.find("opaque");
        // Positions may be 0 but sizes must be at least 1. A missing "opaque" is allowed and
        // counts as false.
        if (x < 0 || y < 0 || w < 1 || h < 1 || left < 0 || top < 0 ||
            (opaque != nullptr && opaque->type() != Value::Type::Boolean))
        {
            // Earlier entries are already in `pieces` at this point, so the caller must drop the
            // vector on false.
            return false;
        }
        // The rectangle places the piece within the picture: left 30, top 5, w 20, h 10 covers x
        // from 30 to 50 and y from 5 to 15. x and y are kept apart as the piece's second place.
        pieces.push_back(Texture2D::Piece{
            Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h)),
            Vec2(static_cast<float>(x), static_cast<float>(y)), opaque != nullptr && opaque->asBool()});
    }
    return true;
}

} // namespace

namespace
{

ServiceSlot<SpriteFrameCache> g_slot("SpriteFrameCache");

} // namespace

void SpriteFrameCache::createInstance()
{
    g_slot.create([] { return new SpriteFrameCache(); });
}

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // This factory builds an instance with m_standIn set, for calls made while no cache is alive;
    // createInstance builds the ordinary one.
    return g_slot.get([] { return new SpriteFrameCache(StandIn{}); });
}

void SpriteFrameCache::destroyInstance()
{
    // Deleting a null pointer does nothing, so an empty result from take needs no test.
    delete g_slot.take();
}

SpriteFrameCache::SpriteFrameCache(StandIn)
    : m_standIn(true)
{
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& descriptionFile)
{
    if (m_standIn)
    {
        log("SpriteFrameCache: no cache is alive; the atlas \"%s\" is not registered", descriptionFile.c_str());
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(descriptionFile))
    {
        log("SpriteFrameCache: no atlas description \"%s\"; its pictures load from their own files",
            descriptionFile.c_str());
        return false;
    }
    // Logs a file that is no property list, or whose root is no dictionary.
    const ValueMap root = files->getValueMapFromFile(descriptionFile);
    const Value* texture = root.find("texture");
    const Value* framesValue = root.find("frames");
    const int width = pixels(root.find("width"));
    const int height = pixels(root.find("height"));
    // The test for an empty name also keeps front() below valid, as calling it on an empty string
    // is undefined.
    if (texture == nullptr || texture->type() != Value::Type::String || texture->asString().empty() ||
        framesValue == nullptr || framesValue->type() != Value::Type::Map || width < 1 || height < 1)
    {
        log("SpriteFrameCache: atlas description \"%s\" is damaged (it needs \"texture\", \"width\", \"height\" and "
            "\"frames\"); its pictures load from their own files",
            descriptionFile.c_str());
        return false;
    }

    // The atlas picture comes from the assets folder, like the description that names it.
    if (texture->asString().front() == '/')
    {
        log("SpriteFrameCache: atlas description \"%s\" names a picture outside the assets folder (\"%s\"); its "
            "pictures load from their own files",
            descriptionFile.c_str(), texture->asString().c_str());
        return false;
    }

    std::vector<TextureCache::AtlasRegion> regions;
    for (const auto& [name, entry] : framesValue->asValueMap())
    {
        const ValueMap& place = entry.asValueMap();
        const Value* piecesValue = place.find("pieces");
        std::vector<Texture2D::Piece> pieces;
        // A trimmed frame has its places in its pieces, so x and y are set to 0 here to pass the
        // check below; w and h are still required.
        const bool trimmed = piecesValue != nullptr;
        const int x = trimmed ? 0 : pixels(place.find("x"));
        const int y = trimmed ? 0 : pixels(place.find("y"));
        const int w = pixels(place.find("w"));
        const int h = pixels(place.find("h"));
        const Value* rotated = place.find("rotated");
        // A trimmed frame is refused if it has a "rotated" key at all, even a false one.
        // readPieces stands last, so it runs only when the rest of the entry is valid.
        if (name.empty() || x < 0 || y < 0 || w < 1 || h < 1 ||
            (rotated != nullptr && rotated->type() != Value::Type::Boolean) ||
            (trimmed && (rotated != nullptr || !readPieces(*piecesValue, pieces))))
        {
            log("SpriteFrameCache: atlas description \"%s\": frame \"%s\" has no valid place; it loads from its own "
                "file",
                descriptionFile.c_str(), name.c_str());
            continue;
        }
        TextureCache::AtlasRegion region;
        region.name = name;
        region.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        region.rotated = rotated != nullptr && rotated->asBool();
        region.pieces = std::move(pieces);
        regions.push_back(region);
    }
    const size_t served = TextureCache::getInstance()->addAtlas(texture->asString(), width, height, regions);
    for (const TextureCache::AtlasRegion& region : regions)
    {
        // Asks who holds each name now, so a region that TextureCache did not assign to this atlas
        // is not recorded as a frame.
        if (TextureCache::getInstance()->atlasFor(region.name) == texture->asString())
        {
            m_names.insert(region.name);
        }
    }
    // Some skipped entries do not make the call fail; one served region is enough for true.
    if (served == 0)
    {
        log("SpriteFrameCache: atlas description \"%s\" lists no usable frame", descriptionFile.c_str());
        return false;
    }
    return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    // m_names keeps a name until removeSpriteFrames, so the atlas is asked for again at each
    // lookup.
    if (m_names.count(name) == 0 || TextureCache::getInstance()->atlasFor(name).empty())
    {
        return nullptr;
    }
    Texture2D* picture = TextureCache::getInstance()->addImage(name);
    if (picture == nullptr)
    {
        return nullptr;
    }
    // addImage is asked for the picture by its own name, so the frame spans that picture's whole
    // size from (0, 0), not a place in the atlas.
    return SpriteFrame::createWithTexture(picture, Rect(Vec2(), picture->getContentSize()));
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const
{
    return m_names.count(name) != 0 && !TextureCache::getInstance()->atlasFor(name).empty();
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_names.clear();
    TextureCache::getInstance()->removeAllAtlases();
}

size_t SpriteFrameCache::spriteFrameCount() const
{
    size_t count = 0;
    for (const std::string& name : m_names)
    {
        // Counted through hasSpriteFrame because m_names.size() would include names that no atlas
        // serves now.
        count += hasSpriteFrame(name) ? 1 : 0;
    }
    return count;
}

} // namespace engine
