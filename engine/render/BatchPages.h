#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine
{

// A shared texture (the page) holding copies of small pictures that have a texture of their own
// (rendered text, pictures left out of the atlases), so that quads of different such pictures are
// drawn in one call. The renderer hands every queued command to `redirect`, which moves the
// quads' texture coordinates into the picture's copy on the page and answers the page as the
// texture to bind; quads that reach outside their picture, and pictures with filtering or
// wrapping other than linear and clamp, keep their own texture.
//
// The copy draws the same pixels as the picture itself: each copy has a one-pixel border
// repeating its edge pixels, so linear filtering at its edge reads what clamping to the edge reads
// in the picture of its own, and the page is a power of two, so the moved coordinates are exact.
// A picture whose pixels change (a label's new text: `Texture2D::contentId`) gets a new place.
// Places are not freed one by one: when the page is full, it starts empty at the next frame
// (commands queued in the current one may still read any place), and the pictures in use are
// copied again as they are drawn.
//
// Which pictures go to the page depends only on the pictures and the quads, never on whether a
// GL context is current, so the renderer counts the same draw calls with drawing off; the copies
// themselves are made only when drawing. Owned by the renderer; main thread only.
class BatchPages
{
public:
    BatchPages();
    ~BatchPages();
    BatchPages(const BatchPages&) = delete;
    BatchPages& operator=(const BatchPages&) = delete;

    // At the start of each drawn frame: a full page starts empty.
    void beginFrame(bool drawing);
    // The texture the quads are to be drawn with: the page when `texture` goes to it (the quads'
    // texture coordinates are moved into its copy; the copy is made first when drawing), or
    // `texture` as it was.
    const Texture2D* redirect(const Texture2D* texture, Quad* quads, size_t count, bool drawing);

    // The page's side in pixels, and the largest picture it takes.
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPictureWide = 512;
    static constexpr int kMaxPictureHigh = 256;

private:
    struct Place
    {
        uint64_t contentId = 0;
        // The picture's top-left pixel on the page (row 0 is the texture's first row, v = 0).
        int x = 0;
        int y = 0;
        bool copied = false;
    };

    struct Shelf
    {
        int y = 0;
        int height = 0;
        int usedWide = 0;
    };

    static bool accepts(const Texture2D& texture, const Quad* quads, size_t count);
    // A place of `wide` × `high` pixels with its border, or false when the page is full.
    bool allocate(int wide, int high, int& x, int& y);
    void clear();
    // Draws `source` with its border into its place on the page; false when the page cannot be
    // drawn into.
    bool copy(const Texture2D& source, const Place& place);

    RefPtr<Texture2D> m_page;
    std::unordered_map<const Texture2D*, Place> m_places;
    std::vector<Shelf> m_shelves;
    int m_shelvesHigh = 0;
    bool m_full = false;
    GLuint m_framebuffer = 0;
    // The page's framebuffer could not be completed: nothing goes to the page.
    bool m_unusable = false;
};

} // namespace engine
