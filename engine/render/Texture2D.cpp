/*
 * Turns decoded pixels, an empty size or a place in an atlas into one kind of texture object, and
 * maps picture coordinates to the texture coordinates a draw needs. The init functions settle the
 * size, the alpha flag and either a GL name of its own or a reference to an atlas; `getName`,
 * `getBatchTexture` and the mapping functions then follow whichever is set. Without a current GL
 * context the image and empty forms still record their sizes and succeed. Two counters shared by
 * all textures track the live GL names and the last content id.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine
{

namespace
{

// Goes up beside each `glGenTextures` and down in the destructor of a texture that has a name.
// Regions have no name of their own and so are not counted.
int g_liveGLTextures = 0;
// Raised before it is handed out, so the first id is 1 and 0 stays free to mean that the pixels
// have no id.
uint64_t g_lastContentId = 0;

bool contextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace

Texture2D::~Texture2D()
{
    if (m_name != 0)
    {
        // With no context current there is nothing to call GL on, so only the count is brought
        // down.
        if (contextCurrent())
        {
            glDeleteTextures(1, &m_name);
        }
        --g_liveGLTextures;
    }
}

bool Texture2D::initWithImage(const Image& image)
{
    if (image.empty())
    {
        return false;
    }
    // A picture of its own from now on.
    m_contentId = ++g_lastContentId;
    // The object may have been a region before. With the atlas still set, `getName` and
    // `texCoords` would go on answering for the atlas instead of the new picture.
    m_atlas.reset();
    m_rotated = false;
    m_pieces.clear();
    m_pixelsWide = image.width();
    m_pixelsHigh = image.height();
    m_hasAlpha = false;
    // Alpha is every fourth byte, starting at index 3: a picture of two pixels is checked at bytes
    // 3 and 7. The first value other than 255 settles it.
    for (size_t i = 3; i < image.data().size(); i += 4)
    {
        if (image.data()[i] != 255)
        {
            m_hasAlpha = true;
            break;
        }
    }
    if (!contextCurrent())
    {
        return true;
    }
    // A second call keeps the GL name, so whatever refers to that name sees the new picture and
    // the live count stays right.
    if (m_name == 0)
    {
        glGenTextures(1, &m_name);
        ++g_liveGLTextures;
    }
    glBindTexture(GL_TEXTURE_2D, m_name);
    // GL expects rows padded to 4 bytes by default. An RGB row 3 pixels wide has 9 bytes here but
    // would be read as 12, which skews the picture and runs past the end of the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_hasAlpha)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_pixelsWide, m_pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data().data());
    }
    else
    {
        // A wholly opaque picture (a photo, the back wall) needs no alpha: stored as RGB, a driver
        // that keeps three bytes a pixel saves a quarter, and it samples as alpha 1 all the same.
        std::vector<uint8_t> rgb(static_cast<size_t>(m_pixelsWide) * static_cast<size_t>(m_pixelsHigh) * 3);
        const std::vector<uint8_t>& rgba = image.data();
        // The two indexes advance at different rates: the second pixel is read from bytes 4 to 6
        // and written to bytes 3 to 5.
        for (size_t from = 0, to = 0; to < rgb.size(); from += 4, to += 3)
        {
            rgb[to] = rgba[from];
            rgb[to + 1] = rgba[from + 1];
            rgb[to + 2] = rgba[from + 2];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_pixelsWide, m_pixelsHigh, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    applyParameters();
    return true;
}

bool Texture2D::initEmpty(int pixelsWide, int pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0)
    {
        return false;
    }
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_contentId = 0;
    if (!contextCurrent())
    {
        return true;
    }
    glGenTextures(1, &m_name);
    ++g_liveGLTextures;
    glBindTexture(GL_TEXTURE_2D, m_name);
    // The null pointer reserves storage without filling it; the contents are undefined until
    // something is drawn or cleared into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyParameters();
    return true;
}

bool Texture2D::initAsRegion(Texture2D* atlas, const Rect& rect, bool rotated)
{
    // Coordinates are mapped through one atlas only, so a region of a region would land in the
    // wrong place.
    if (atlas == nullptr || atlas->getAtlas() != nullptr)
    {
        log("Texture2D: %s needs an atlas that is a texture of its own", m_path.empty() ? "a region" : m_path.c_str());
        return false;
    }
    // A rotated picture of 100 x 40 takes up 40 across and 100 down in the atlas, so the bounds
    // are tested with the sides exchanged.
    const float coveredWide = rotated ? rect.size.height : rect.size.width;
    const float coveredHigh = rotated ? rect.size.width : rect.size.height;
    // Whole pixels only: the packer places pictures on the pixel grid, and a fractional
    // rectangle would sample across its neighbours' edges.
    const auto whole = [](float v) { return std::isfinite(v) && v == std::floor(v); };
    if (!whole(rect.origin.x) || !whole(rect.origin.y) || !whole(rect.size.width) || !whole(rect.size.height) ||
        rect.size.width < 1.0f || rect.size.height < 1.0f || rect.origin.x < 0.0f || rect.origin.y < 0.0f ||
        rect.origin.x + coveredWide > static_cast<float>(atlas->getPixelsWide()) ||
        rect.origin.y + coveredHigh > static_cast<float>(atlas->getPixelsHigh()))
    {
        log("Texture2D: %s at (%g, %g) %g x %g%s is not inside its atlas %s (%d x %d)",
            m_path.empty() ? "a region" : m_path.c_str(), static_cast<double>(rect.origin.x),
            static_cast<double>(rect.origin.y), static_cast<double>(rect.size.width),
            static_cast<double>(rect.size.height), rotated ? " (rotated)" : "", atlas->getPath().c_str(),
            atlas->getPixelsWide(), atlas->getPixelsHigh());
        return false;
    }
    // Nothing is changed before all checks have passed, so a refused call leaves the texture as it
    // was.
    m_atlas = atlas;
    m_contentId = 0;
    m_region = rect;
    m_rotated = rotated;
    m_pieces.clear();
    m_pixelsWide = static_cast<int>(rect.size.width);
    m_pixelsHigh = static_cast<int>(rect.size.height);
    // Taken from the atlas as a whole: an opaque picture in an atlas with any transparency reports
    // alpha too.
    m_hasAlpha = atlas->hasAlpha();
    return true;
}

bool Texture2D::initAsTrimmedRegion(Texture2D* atlas, int pixelsWide, int pixelsHigh, std::vector<Piece> pieces)
{
    const char* name = m_path.empty() ? "a trimmed region" : m_path.c_str();
    if (atlas == nullptr || atlas->getAtlas() != nullptr)
    {
        log("Texture2D: %s needs an atlas that is a texture of its own", name);
        return false;
    }
    if (pixelsWide < 1 || pixelsHigh < 1 || pieces.empty())
    {
        log("Texture2D: %s of %d x %d pixels has %zu pieces; a trimmed picture needs a size and pieces", name,
            pixelsWide, pixelsHigh, pieces.size());
        return false;
    }
    const auto whole = [](float v) { return std::isfinite(v) && v == std::floor(v); };
    for (const Piece& piece : pieces)
    {
        // Pieces are stored unturned, so one width and height serve both tests. In an atlas 1024
        // wide, a piece 10 wide fits at x = 1014 but not at 1015.
        const Rect& p = piece.picture;
        if (!whole(p.origin.x) || !whole(p.origin.y) || !whole(p.size.width) || !whole(p.size.height) ||
            !whole(piece.atlas.x) || !whole(piece.atlas.y) || p.size.width < 1.0f || p.size.height < 1.0f ||
            p.origin.x < 0.0f || p.origin.y < 0.0f || p.maxX() > static_cast<float>(pixelsWide) ||
            p.maxY() > static_cast<float>(pixelsHigh) || piece.atlas.x < 0.0f || piece.atlas.y < 0.0f ||
            piece.atlas.x + p.size.width > static_cast<float>(atlas->getPixelsWide()) ||
            piece.atlas.y + p.size.height > static_cast<float>(atlas->getPixelsHigh()))
        {
            log("Texture2D: %s: the piece at (%g, %g) %g x %g, stored at (%g, %g), is not inside the picture (%d x %d) "
                "and its atlas %s (%d x %d)",
                name, static_cast<double>(p.origin.x), static_cast<double>(p.origin.y),
                static_cast<double>(p.size.width), static_cast<double>(p.size.height),
                static_cast<double>(piece.atlas.x), static_cast<double>(piece.atlas.y), pixelsWide, pixelsHigh,
                atlas->getPath().c_str(), atlas->getPixelsWide(), atlas->getPixelsHigh());
            return false;
        }
    }
    m_atlas = atlas;
    m_region = Rect(0.0f, 0.0f, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    m_rotated = false;
    m_pieces = std::move(pieces);
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    // The parts left out of the atlas count as transparent, so this holds even when the atlas
    // itself is opaque.
    m_hasAlpha = true;
    return true;
}

void Texture2D::setTexParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS, GLenum wrapT)
{
    if (m_atlas)
    {
        // The parameters belong to the atlas's GL texture, which every picture in it shares.
        log("Texture2D: %s is packed in %s; its filtering and wrapping are the atlas's and stay as they are",
            m_path.c_str(), m_atlas->getPath().c_str());
        return;
    }
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    m_wrapS = wrapS;
    m_wrapT = wrapT;
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
    // The first test keeps out 0, which would pass the second.
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if ((wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE) &&
        !(powerOfTwo(m_pixelsWide) && powerOfTwo(m_pixelsHigh)))
    {
        log("Texture2D: %s is %d x %d; GLES 2 repeats only power-of-two textures, so it may draw black",
            m_path.empty() ? "a texture" : m_path.c_str(), m_pixelsWide, m_pixelsHigh);
    }
    // Otherwise the values only wait in the members until an init function creates the GL texture
    // and applies them.
    if (m_name != 0 && contextCurrent())
    {
        glBindTexture(GL_TEXTURE_2D, m_name);
        applyParameters();
    }
}

// Acts on whatever texture is bound, so the caller binds `m_name` first. Needed after creation as
// well: GL's default minifying filter uses mipmaps, and a texture without them would be
// incomplete.
void Texture2D::applyParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_wrapT));
}

GLenum Texture2D::getMinFilter() const
{
    return m_minFilter;
}

GLenum Texture2D::getMagFilter() const
{
    return m_magFilter;
}

GLenum Texture2D::getWrapS() const
{
    return m_wrapS;
}

GLenum Texture2D::getWrapT() const
{
    return m_wrapT;
}

uint64_t Texture2D::contentId() const
{
    return m_contentId;
}

int Texture2D::getPixelsWide() const
{
    return m_pixelsWide;
}

int Texture2D::getPixelsHigh() const
{
    return m_pixelsHigh;
}

Size Texture2D::getContentSize() const
{
    return Size(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
}

bool Texture2D::hasAlpha() const
{
    return m_hasAlpha;
}

GLuint Texture2D::getName() const
{
    return m_atlas ? m_atlas->getName() : m_name;
}

Texture2D* Texture2D::getAtlas() const
{
    return m_atlas.get();
}

const Texture2D* Texture2D::getBatchTexture() const
{
    return m_atlas ? m_atlas.get() : this;
}

bool Texture2D::isRotated() const
{
    return m_rotated;
}

void Texture2D::texCoords(const Rect& rect, bool flippedX, bool flippedY, float out[8]) const
{
    // Corners in this picture's pixels: tl, bl, tr, br; mirrored first, so a flip works the same
    // way on a rotated region.
    float x0 = rect.minX();
    float x1 = rect.maxX();
    float y0 = rect.minY();
    float y1 = rect.maxY();
    if (flippedX)
    {
        std::swap(x0, x1);
    }
    if (flippedY)
    {
        std::swap(y0, y1);
    }
    const float corners[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
    const Texture2D* texture = getBatchTexture();
    // A texture that has no size yet divides by 1 instead of 0.
    const float width = texture->m_pixelsWide > 0 ? static_cast<float>(texture->m_pixelsWide) : 1.0f;
    const float height = texture->m_pixelsHigh > 0 ? static_cast<float>(texture->m_pixelsHigh) : 1.0f;
    for (int i = 0; i < 8; i += 2)
    {
        float x = corners[i];
        float y = corners[i + 1];
        // Take a rotated 60 x 20 picture at (200, 100), covering 20 x 60 of the atlas. Its corner
        // (0, 0) goes to (200 + 20 - 0, 100 + 0) = (220, 100), and its corner (60, 20) to (200,
        // 160). Unrotated, the origin is simply added.
        if (m_atlas)
        {
            // Turned a quarter clockwise in the atlas: the picture's x runs down the atlas and its
            // y runs from the region's right edge to its left.
            const float ax = m_rotated ? m_region.origin.x + m_region.size.height - y : m_region.origin.x + x;
            const float ay = m_rotated ? m_region.origin.y + x : m_region.origin.y + y;
            x = ax;
            y = ay;
        }
        out[i] = x / width;
        out[i + 1] = y / height;
    }
}

const std::vector<Texture2D::Piece>& Texture2D::getPieces() const
{
    return m_pieces;
}

Vec2 Texture2D::pieceTexCoords(const Piece& piece, float x, float y) const
{
    const Texture2D* texture = getBatchTexture();
    const float width = texture->m_pixelsWide > 0 ? static_cast<float>(texture->m_pixelsWide) : 1.0f;
    const float height = texture->m_pixelsHigh > 0 ? static_cast<float>(texture->m_pixelsHigh) : 1.0f;
    // The offset inside the piece is carried over to its place in the atlas. With a piece at (10,
    // 5) of the picture stored at (300, 40), the point (12, 5) becomes (302, 40) before the
    // division. The point is not checked against the piece.
    return Vec2((piece.atlas.x + x - piece.picture.origin.x) / width, (piece.atlas.y + y - piece.picture.origin.y) / height);
}

const std::string& Texture2D::getPath() const
{
    return m_path;
}

void Texture2D::setPath(std::string path)
{
    m_path = std::move(path);
}

int Texture2D::liveGLTextures()
{
    return g_liveGLTextures;
}

} // namespace engine
