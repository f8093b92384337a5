/*
 * Turns a rectangle of a texture into coloured quads for the renderer. The paths that set a
 * texture end in setTextureRect, which keeps m_rect and the content size in step, and draw reads
 * both. An ordinary picture becomes one quad, placed first and painted only if it reaches the
 * target; a picture with pieces becomes one quad for each piece that shows. Flips, tint, opacity
 * and blend are read at draw time, so changing them needs no other update.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine
{

Sprite* Sprite::create()
{
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file)
{
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file))
    {
        return createWithSpriteFrame(frame);
    }
    // A failed load arrives as a null texture, which createWithTexture turns into a nullptr
    // result.
    return createWithTexture(TextureCache::getInstance()->addImage(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect)
{
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture)
    {
        return nullptr;
    }
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    if (!texture)
    {
        return nullptr;
    }
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect))
    {
        // Deleted directly, because autorelease has not been called on it yet.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
    {
        return nullptr;
    }
    return createWithTexture(frame->getTexture(), frame->getRect());
}

bool Sprite::init()
{
    if (!Node::init())
    {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    if (!init())
    {
        return false;
    }
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture)
{
    m_texture = texture;
    // Clearing the texture also resets the rectangle, so a content size set earlier is replaced by
    // that of a default Rect.
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

bool Sprite::setTexture(const std::string& file)
{
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file))
    {
        setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
    {
        return false;
    }
    setTexture(texture);
    return true;
}

Texture2D* Sprite::getTexture() const
{
    return m_texture.get();
}

void Sprite::setTextureRect(const Rect& rect)
{
    m_rect = rect;
    // Overwrites a size set by hand, so a custom content size must be set after the texture or
    // rectangle.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
    {
        return;
    }
    m_texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const
{
    // Compares the texture pointer and the rectangle, not the frame object, so two separate frames
    // with the same texture and rectangle both count as displayed.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

void Sprite::setFlippedX(bool flipped)
{
    m_flippedX = flipped;
}

bool Sprite::isFlippedX() const
{
    return m_flippedX;
}

void Sprite::setFlippedY(bool flipped)
{
    m_flippedY = flipped;
}

bool Sprite::isFlippedY() const
{
    return m_flippedY;
}

void Sprite::setBlendFunc(BlendFunc blend)
{
    m_blend = blend;
}

BlendFunc Sprite::getBlendFunc() const
{
    return m_blend;
}

namespace
{

// The quad's corners through the world transform, written out (what AffineTransform::apply
// does), so the four corners of every sprite in every frame cost no calls.
void placeCorners(Quad& quad, const AffineTransform& t, const Size& size)
{
    // With a scale of 2 and a translation of (10, 20), so a = d = 2 and b = c = 0, the node point
    // (3, 4) lands on (2 * 3 + 10, 2 * 4 + 20) = (16, 28).
    const auto corner = [&t](QuadVertex& vertex, float x, float y)
    {
        vertex.x = t.a * x + t.c * y + t.tx;
        vertex.y = t.b * x + t.d * y + t.ty;
    };
    corner(quad.tl, 0.0f, size.height);
    corner(quad.bl, 0.0f, 0.0f);
    corner(quad.tr, size.width, size.height);
    corner(quad.br, size.width, 0.0f);
}

} // namespace

// Writes only u, v and colour and leaves the positions alone. That split lets draw place the
// corners, test them against the target and skip this work for a sprite outside it.
void Sprite::paintQuad(Quad& quad) const
{
    // tl, bl, tr, br as (u, v); the whole texture when there is no picture to map.
    float uv[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    if (m_texture && m_texture->getPixelsWide() > 0 && m_texture->getPixelsHigh() > 0)
    {
        m_texture->texCoords(m_rect, m_flippedX, m_flippedY, uv);
    }
    else
    {
        if (m_flippedX)
        {
            // Trades u between tl and tr, then between bl and br, so tl's u goes from 0 to 1 and
            // the image mirrors left to right.
            std::swap(uv[0], uv[4]);
            std::swap(uv[2], uv[6]);
        }
        if (m_flippedY)
        {
            // Trades v between tl and bl, then between tr and br, which mirrors top to bottom.
            std::swap(uv[1], uv[3]);
            std::swap(uv[5], uv[7]);
        }
    }
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    // Must keep the order of the pairs in uv: bl, at i = 1, takes uv[2] and uv[3].
    QuadVertex* corners[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    for (int i = 0; i < 4; ++i)
    {
        corners[i]->u = uv[2 * i];
        corners[i]->v = uv[2 * i + 1];
        corners[i]->color = colour;
    }
}

// Unlike draw, this makes no target test and also gives a quad without a texture, using
// paintQuad's default coordinates.
Quad Sprite::makeQuad(const AffineTransform& worldTransform) const
{
    Quad quad;
    placeCorners(quad, worldTransform, getContentSize());
    paintQuad(quad);
    return quad;
}

// Clips each piece to the texture rectangle in picture pixels, maps the clipped box to node
// points, then maps each corner back to find its texture coordinates. Neither vector is cleared
// here; both grow together, so hides[i] belongs to quads[i] if they came in with equal lengths.
void Sprite::appendPieceQuads(const Renderer& renderer, const AffineTransform& worldTransform,
                              std::vector<Quad>& quads, std::vector<bool>& hides) const
{
    if (!m_texture)
    {
        return;
    }
    const Rect& rect = m_rect;
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    const bool solid = m_blend == BlendFunc::alphaNonPremultiplied() && getDisplayedOpacity() == 255;
    // The picture's pixels and the node's points map one to one, mirrored by the flips; y runs
    // down the picture and up the node.
    const auto nodeX = [&](float x) { return m_flippedX ? rect.maxX() - x : x - rect.minX(); };
    // For a rectangle with y from 0 to 40, picture y 10 is node y 30, or 10 when flipped.
    const auto nodeY = [&](float y) { return m_flippedY ? y - rect.minY() : rect.maxY() - y; };
    // pictureX and pictureY undo nodeX and nodeY. For a rectangle with x from 10 to 50, picture x
    // 20 is node x 10, or 30 when flipped, and both lead back to 20.
    const auto pictureX = [&](float x) { return m_flippedX ? rect.maxX() - x : rect.minX() + x; };
    const auto pictureY = [&](float y) { return m_flippedY ? rect.minY() + y : rect.maxY() - y; };
    const AffineTransform& t = worldTransform;
    for (const Texture2D::Piece& piece : m_texture->getPieces())
    {
        const float x0 = std::max(piece.picture.minX(), rect.minX());
        const float x1 = std::min(piece.picture.maxX(), rect.maxX());
        const float y0 = std::max(piece.picture.minY(), rect.minY());
        const float y1 = std::min(piece.picture.maxY(), rect.maxY());
        // A piece that misses the rectangle or only touches its edge has no area to draw. The
        // negated form also skips an edge that is NaN.
        if (!(x0 < x1) || !(y0 < y1))
        {
            continue;
        }
        // A mapping that runs backwards swaps the two edges, as nodeY does without a flip, so min
        // and max put them back in order before the corners are named.
        const float left = std::min(nodeX(x0), nodeX(x1));
        const float right = std::max(nodeX(x0), nodeX(x1));
        const float bottom = std::min(nodeY(y0), nodeY(y1));
        const float top = std::max(nodeY(y0), nodeY(y1));
        Quad quad;
        const auto corner = [&](QuadVertex& vertex, float x, float y)
        {
            vertex.x = t.a * x + t.c * y + t.tx;
            vertex.y = t.b * x + t.d * y + t.ty;
            const Vec2 uv = m_texture->pieceTexCoords(piece, pictureX(x), pictureY(y));
            vertex.u = uv.x;
            vertex.v = uv.y;
            vertex.color = colour;
        };
        corner(quad.tl, left, top);
        corner(quad.bl, left, bottom);
        corner(quad.tr, right, top);
        corner(quad.br, right, bottom);
        if (!renderer.isOutsideTarget(quad))
        {
            quads.push_back(quad);
            // Cut off by the texture rectangle, a piece still holds only its own pixels.
            hides.push_back(solid && piece.opaque);
        }
    }
}

void Sprite::drawPieces(Renderer& renderer, const AffineTransform& worldTransform) const
{
    // Kept from sprite to sprite (main thread), so a steady frame allocates nothing.
    static std::vector<Quad> quads;
    static std::vector<bool> hides;
    // appendPieceQuads only appends, so the last sprite's quads must go first; clearing keeps the
    // capacity.
    quads.clear();
    hides.clear();
    appendPieceQuads(renderer, worldTransform, quads, hides);
    renderer.addQuads(getGlobalZOrder(), m_texture->getBatchTexture(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor), m_blend,
                      quads.data(), quads.size());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_texture)
    {
        return;
    }
    // A picture in pieces has no single rectangle that one quad could map, so it takes its own
    // path, which tests each piece against the target.
    if (!m_texture->getPieces().empty())
    {
        drawPieces(renderer, worldTransform);
        return;
    }
    // Where it lands first: a sprite off the frame (a roof lamp far behind the rider) costs no
    // more than that.
    Quad quad;
    placeCorners(quad, worldTransform, getContentSize());
    if (renderer.isOutsideTarget(quad))
    {
        return;
    }
    paintQuad(quad);
    // A picture packed in an atlas is drawn from the atlas, so its neighbours there batch with it.
    renderer.addQuads(getGlobalZOrder(), m_texture->getBatchTexture(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor), m_blend,
                      &quad, 1);
}

} // namespace engine
