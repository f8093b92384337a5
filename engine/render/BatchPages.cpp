/*
 * Packs small textures onto one page in shelves, rows of fixed height filled from left to right,
 * and rewrites quad coordinates to point there. A redirect checks the picture, finds or allocates
 * its place, draws the copy through a framebuffer when drawing and not yet done, then moves the
 * coordinates. Places are keyed by texture pointer and compared by content id, so an outdated
 * entry is replaced. Once an allocation fails, the page takes no new pictures until beginFrame
 * empties it, so beginFrame has to run before the frame's first redirect.
 */
#include "engine/render/BatchPages.h"

#include "engine/base/AffineTransform.h"
#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"

#include <SDL.h>

#include <array>

namespace engine
{

namespace
{

// A place's border on each side.
constexpr int kBorder = 1;

bool contextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace

BatchPages::BatchPages() = default;

BatchPages::~BatchPages()
{
    // Deleting needs a current context; without one the GL name is simply dropped.
    if (m_framebuffer != 0 && contextCurrent())
    {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
}

// Resets the bookkeeping only. The old pixels stay on the page until new copies are drawn over
// them.
void BatchPages::clear()
{
    m_places.clear();
    m_shelves.clear();
    m_shelvesHigh = 0;
    m_full = false;
}

void BatchPages::beginFrame(bool drawing)
{
    // A page made while no context was current has no GL texture to copy into: it is made again.
    if (drawing && m_page && m_page->getName() == 0)
    {
        m_page.reset();
        clear();
    }
    if (m_full)
    {
        clear();
    }
}

bool BatchPages::accepts(const Texture2D& texture, const Quad* quads, size_t count)
{
    // The page has one filter and wrap state for all its pictures, so a picture with any other
    // setting would look different when drawn from it.
    if (texture.contentId() == 0 || texture.getAtlas() != nullptr || texture.getPixelsWide() > kMaxPictureWide ||
        texture.getPixelsHigh() > kMaxPictureHigh || texture.getMinFilter() != GL_LINEAR ||
        texture.getMagFilter() != GL_LINEAR || texture.getWrapS() != GL_CLAMP_TO_EDGE ||
        texture.getWrapT() != GL_CLAMP_TO_EDGE)
    {
        return false;
    }
    // Coordinates outside the picture would read its neighbours on the page.
    const auto inside = [](const QuadVertex& v) { return v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f; };
    for (size_t i = 0; i < count; ++i)
    {
        // A NaN coordinate fails these comparisons as well, so its quads keep their own texture.
        if (!inside(quads[i].tl) || !inside(quads[i].bl) || !inside(quads[i].tr) || !inside(quads[i].br))
        {
            return false;
        }
    }
    return true;
}

bool BatchPages::allocate(int wide, int high, int& x, int& y)
{
    const int w = wide + 2 * kBorder;
    const int h = high + 2 * kBorder;
    // The lowest shelf that is tall enough without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : m_shelves)
    {
        // A 100 × 20 picture needs 102 × 22 pixels with its border, so shelves 22 to 33 pixels
        // high qualify. A 40-pixel shelf is passed over and a new one is opened if there is room.
        if (shelf.height >= h && shelf.height <= h + h / 2 && shelf.usedWide + w <= kPageSize &&
            (best == nullptr || shelf.height < best->height))
        {
            best = &shelf;
        }
    }
    if (best == nullptr)
    {
        if (m_shelvesHigh + h > kPageSize)
        {
            return false;
        }
        // A new shelf needs no width check: the widest accepted picture takes 514 of the 1024
        // pixels.
        m_shelves.push_back(Shelf{m_shelvesHigh, h, 0});
        m_shelvesHigh += h;
        // Taken after the push, which may move the shelves in memory.
        best = &m_shelves.back();
    }
    // The position handed back is that of the picture itself, one pixel inside the border, while
    // the shelf is charged the full width.
    x = best->usedWide + kBorder;
    y = best->y + kBorder;
    best->usedWide += w;
    return true;
}

const Texture2D* BatchPages::redirect(const Texture2D* texture, Quad* quads, size_t count, bool drawing)
{
    if (texture == nullptr || m_unusable || !accepts(*texture, quads, count))
    {
        return texture;
    }
    // The page object is made with drawing off too, so that the answer, and with it the batching,
    // is the same in both modes.
    if (!m_page)
    {
        auto* page = new Texture2D();
        page->initEmpty(kPageSize, kPageSize);
        page->setPath("(batch page)");
        m_page = page;
        page->release();
    }
    // Mid-frame a page without a GL texture cannot take copies; it is made again next frame.
    if (drawing && m_page->getName() == 0)
    {
        return texture;
    }
    auto found = m_places.find(texture);
    // Changed pixels get a new place instead of overwriting the old one, because commands already
    // queued may still read it. The old place stays taken until the page is cleared.
    if (found == m_places.end() || found->second.contentId != texture->contentId())
    {
        Place place;
        place.contentId = texture->contentId();
        // Once full, smaller pictures that might still fit are not tried either; those already
        // placed are still served.
        if (m_full || !allocate(texture->getPixelsWide(), texture->getPixelsHigh(), place.x, place.y))
        {
            m_full = true;
            return texture;
        }
        found = m_places.insert_or_assign(texture, place).first;
    }
    Place& place = found->second;
    // A place allotted with drawing off has no pixels yet, so the first call that draws makes the
    // copy.
    if (drawing && !place.copied)
    {
        if (!copy(*texture, place))
        {
            // The place is kept with copied still false, so the next drawing call tries again.
            return texture;
        }
        place.copied = true;
    }
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    const float page = static_cast<float>(kPageSize);
    const float x = static_cast<float>(place.x);
    const float y = static_cast<float>(place.y);
    for (size_t i = 0; i < count; ++i)
    {
        for (QuadVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
        {
            // With x = 1 and w = 100, u = 0.5 becomes (1 + 50) / 1024. The quads are changed in
            // place, so passing them in again with their own texture would move them twice. Each
            // return of the original texture comes before this loop and leaves them untouched.
            v->u = (x + v->u * w) / page;
            v->v = (y + v->v * h) / page;
        }
    }
    return m_page.get();
}

bool BatchPages::copy(const Texture2D& source, const Place& place)
{
    GLProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTexture);
    // Checked before any GL state is touched, so this return has nothing to restore.
    if (program == nullptr || source.getName() == 0)
    {
        return false;
    }
    // The copy happens in the middle of the renderer's work. The bindings, viewport, blend and
    // scissor switches and the projection are read here and put back at the end.
    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {};
    GLint previousProgram = 0;
    GLint previousTexture = 0;
    GLint previousArrayBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousArrayBuffer);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Taken by value: projection() returns a reference to the very slot that setProjection
    // overwrites below.
    const std::array<float, 16> previousProjection = GLProgram::projection();

    // Made by the first copy and kept; the page stays attached for the later ones.
    if (m_framebuffer == 0)
    {
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_page->getName(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            log("Renderer: the batch page cannot be drawn into; small pictures keep their own draw calls");
            // From here on redirect returns early for every picture, so the check and its log line
            // are not repeated.
            m_unusable = true;
        }
    }
    bool copied = false;
    if (!m_unusable)
    {
        // Bound again because later copies skip the block above.
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, kPageSize, kPageSize);
        // With blending on, transparent pixels would let whatever was on the page before show
        // through.
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        // Page pixels onto clip space: pixel row y is the texture's row y.
        const float s = 2.0f / static_cast<float>(kPageSize);
        // Column-major: x is scaled by 2 / 1024 and shifted by -1, so page pixel 0 lands on -1 and
        // 1024 on +1, and likewise for y.
        GLProgram::setProjection({s, 0, 0, 0, 0, s, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
        copied = program->use();
        if (copied)
        {
            program->setUniformsForBuiltins(AffineTransform::identity());
            // The picture stretched by one pixel on every side: with clamping, the border's
            // pixel centres read the edge pixels, the inside reads the picture one to one.
            const float w = static_cast<float>(source.getPixelsWide());
            const float h = static_cast<float>(source.getPixelsHigh());
            const float x0 = static_cast<float>(place.x - kBorder);
            const float y0 = static_cast<float>(place.y - kBorder);
            const float x1 = static_cast<float>(place.x) + w + kBorder;
            const float y1 = static_cast<float>(place.y) + h + kBorder;
            // For w = 100 the quad is 102 pixels wide and u runs from -0.01 to 1.01. The centre of
            // the border pixel falls on u = -0.005, which clamps to the first column; the next
            // centre falls on 0.005, the middle of that column.
            const float u0 = -kBorder / w;
            const float v0 = -kBorder / h;
            const float u1 = 1.0f + kBorder / w;
            const float v1 = 1.0f + kBorder / h;
            const float vertices[] = {x0, y0, u0, v0, x0, y1, u0, v1, x1, y0, u1, v0, x1, y1, u1, v1};
            // With no array buffer bound, the attribute pointers below are read as addresses in
            // client memory, not as offsets into a buffer.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindTexture(GL_TEXTURE_2D, source.getName());
            glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
            glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), vertices);
            glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
            glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                                  vertices + 2);
            // These vertices carry no colour; an array left enabled could be read through an old
            // pointer.
            glDisableVertexAttribArray(GLProgram::kVertexAttribColor);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisableVertexAttribArray(GLProgram::kVertexAttribPosition);
            glDisableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glUseProgram(static_cast<GLuint>(previousProgram));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousArrayBuffer));
    // Both switches were turned off above, so only those that were on need to be set again.
    if (blend)
    {
        glEnable(GL_BLEND);
    }
    if (scissor)
    {
        glEnable(GL_SCISSOR_TEST);
    }
    GLProgram::setProjection(previousProjection);
    return copied;
}

} // namespace engine
