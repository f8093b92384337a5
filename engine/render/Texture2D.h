#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class Image;

// A picture on the GPU, or only its size when drawing is off. The size in pixels is always known
// (it comes from the decoded file), so layout and logic work without GL; the GL texture exists
// only when a GL context was current at creation (`getName()` is 0 otherwise). At the game's
// 1:1 scale a point is a pixel, so the content size in points equals the pixel size.
//
// Made by the texture cache (files), labels (rendered text) and render textures (a colour
// attachment). Rows are uploaded top-down, so texture coordinate v = 0 is the picture's top row;
// a render texture's rows are the other way up (bottom row first), as GL draws them.
//
// A texture can also be a region of another one: one picture packed into an atlas. It then has
// the picture's own size and name (path), shares the atlas's GL texture, and maps the picture's
// texture coordinates into the atlas (`texCoords`). Sprites draw a region with its atlas
// (`getBatchTexture`), so pictures of one atlas batch together. A region in the atlas may be
// stored turned a quarter turn clockwise (`isRotated`), which packs wide pictures into a narrower
// atlas. Code that draws with texture coordinates of its own (a repeating band) needs a texture
// of its own: such pictures are never packed. Particles map their whole picture through
// `texCoords`, so a packed one shows its region.
//
// A region may also be trimmed: only the pieces of the picture that can show are stored in the
// atlas (`getPieces`), the rest being wholly transparent. It keeps the picture's own size; a
// sprite draws it piece by piece (`pieceTexCoords`), so what was transparent costs no pixels.
// `texCoords` cannot map a trimmed picture (its pixels are not side by side in the atlas): the
// atlas packer trims only pictures that sprites draw.
class Texture2D : public Ref
{
public:
    // A stored piece of a trimmed picture: where it lies in the picture (its pixels, top-left
    // origin), where its top-left pixel is in the atlas, and whether it and the pixels round it
    // are all wholly opaque.
    struct Piece
    {
        Rect picture;
        Vec2 atlas;
        bool opaque = false;
    };

    // Uploads `image` when a context is current. Linear filtering, clamp to edge. Called again on
    // the same texture, it replaces the picture (size included) in the GL texture it already has.
    bool initWithImage(const Image& image);
    // An empty RGBA texture of the given size (a render target). False for a non-positive size.
    bool initEmpty(int pixelsWide, int pixelsHigh);
    // The picture at `rect` of `atlas` (atlas pixels, top-left origin; the size is the picture's
    // own, so a rotated region covers rect.size.height × rect.size.width of the atlas). False,
    // logged, for a null atlas, one that is itself a region, or a rectangle not wholly inside it.
    bool initAsRegion(Texture2D* atlas, const Rect& rect, bool rotated);
    // A trimmed picture of `pixelsWide` × `pixelsHigh` whose `pieces` are stored in `atlas`.
    // False, logged, for a null atlas, one that is itself a region, no pieces, or a piece that is
    // not whole pixels, not inside the picture or not inside the atlas.
    bool initAsTrimmedRegion(Texture2D* atlas, int pixelsWide, int pixelsHigh, std::vector<Piece> pieces);

    // GL_NEAREST / GL_LINEAR filters, GL_REPEAT / GL_CLAMP_TO_EDGE / GL_MIRRORED_REPEAT wraps.
    // Remembered with drawing off. (GLES 2 repeats only power-of-two textures.)
    void setTexParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS, GLenum wrapT);
    GLenum getMinFilter() const;
    GLenum getMagFilter() const;
    GLenum getWrapS() const;
    GLenum getWrapT() const;

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const;
    bool hasAlpha() const;
    // The GL texture name (the atlas's for a region); 0 with drawing off.
    GLuint getName() const;

    // The atlas of a region, nullptr for a texture of its own.
    Texture2D* getAtlas() const;
    // What a draw call binds: the atlas of a region, otherwise this texture.
    const Texture2D* getBatchTexture() const;
    bool isRotated() const;
    // Texture coordinates, in the GL texture that is bound, of the corners of `rect` (this
    // picture's pixels, top-left origin): top-left, bottom-left, top-right, bottom-right, each
    // (u, v). Flips mirror the picture before the mapping.
    void texCoords(const Rect& rect, bool flippedX, bool flippedY, float out[8]) const;
    // The stored pieces of a trimmed picture; empty for any other texture.
    const std::vector<Piece>& getPieces() const;
    // Texture coordinates (u, v) in the atlas of the point (x, y) of this picture (its pixels,
    // top-left origin), through `piece`, one of this picture's pieces.
    Vec2 pieceTexCoords(const Piece& piece, float x, float y) const;

    // Changes whenever `initWithImage` replaces the pixels, unique over the process; 0 for a
    // texture whose pixels come from elsewhere (empty, a render target, a region). What keeps a
    // copy of the pixels (the renderer's batch pages) knows by it that the copy is still true.
    uint64_t contentId() const;

    // The file this texture came from (cache key), empty for others.
    const std::string& getPath() const;
    void setPath(std::string path);

    // Number of live textures holding a GL name (leak checks in tests).
    static int liveGLTextures();

    ~Texture2D() override;

private:
    void applyParameters();

    GLuint m_name = 0;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    bool m_hasAlpha = true;
    GLenum m_minFilter = GL_LINEAR;
    GLenum m_magFilter = GL_LINEAR;
    GLenum m_wrapS = GL_CLAMP_TO_EDGE;
    GLenum m_wrapT = GL_CLAMP_TO_EDGE;
    std::string m_path;
    RefPtr<Texture2D> m_atlas;
    Rect m_region;
    bool m_rotated = false;
    std::vector<Piece> m_pieces;
    uint64_t m_contentId = 0;
};

} // namespace engine
