#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/CoveredArea.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine
{

struct Renderer::Command
{
    enum class Kind
    {
        Quads,
        Strip,
        Custom,
        // Opens the clip rectangle queue.clipRects[first]; closes the innermost one.
        ClipOpen,
        ClipClose,
    };

    float globalZ = 0.0f;
    Kind kind = Kind::Quads;
    const Texture2D* texture = nullptr;
    GLProgram* program = nullptr;
    BlendFunc blend;
    size_t first = 0; // first quad, first strip vertex, or index of the custom entry
    size_t count = 0; // quads, or strip vertices (a multiple of four)
    AffineTransform transform; // of a strip

};

struct Renderer::Queue
{
    std::vector<Command> commands;
    std::vector<Quad> quads;
    std::vector<StripVertex> stripVertices;
    std::vector<std::pair<AffineTransform, std::function<void(RenderContext&, const AffineTransform&)>>> customs;
    std::vector<Rect> clipRects;
    // While the queue is drawn: the open clips, each already cut down to the ones around it, in
    // the target's pixels.
    std::vector<Rect> openClips;
    // Scratch of `execute`: the sorted order and the batch being gathered. Kept with the queue
    // so the frame's queue reuses their storage every frame instead of allocating it again.
    std::vector<const Command*> order;
    std::vector<const Command*> batch;
    BatchPlanner planner;
    std::vector<size_t> planned;
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    Color4F clear;
    // The number beginRenderTarget gave this target (0 for the frame's own queue).
    uint64_t target = 0;

    void reset()
    {
        commands.clear();
        quads.clear();
        stripVertices.clear();
        customs.clear();
        clipRects.clear();
    }
};

Renderer::Renderer()
{
    // The frame's queue. It is never popped, since `endRenderTarget` refuses to go below one, so
    // `front()` and `back()` are valid throughout.
    m_queues.emplace_back();
}

Renderer::~Renderer()
{
    if ((m_vertexBuffer != 0 || m_indexBuffer != 0) && SDL_GL_GetCurrentContext())
    {
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteBuffers(1, &m_indexBuffer);
    }
}

void Renderer::setDrawingEnabled(bool enabled)
{
    m_drawingEnabled = enabled;
}

bool Renderer::isDrawingEnabled() const
{
    return m_drawingEnabled;
}

void Renderer::setDesignSize(Size size)
{
    // `ortho` divides by both sides, so a size that is not positive is ignored and the previous
    // one stays.
    if (size.width > 0.0f && size.height > 0.0f)
    {
        m_designSize = size;
    }
}

void Renderer::setViewport(int framebufferWidth, int framebufferHeight, const Rect& viewportPixels)
{
    m_framebufferWidth = std::max(framebufferWidth, 0);
    m_framebufferHeight = std::max(framebufferHeight, 0);
    m_viewport = viewportPixels;
}

Rect Renderer::getViewport() const
{
    return m_viewport;
}

void Renderer::setClearColor(const Color4F& color)
{
    m_clearColor = color;
}

void Renderer::beginFrame()
{
    // A render target left open by a caller that forgot `endRenderTarget` would swallow the
    // frame; close it, drawing what it holds.
    while (m_queues.size() > 1)
    {
        log("Renderer: a render target was still open at the start of a frame; closing it");
        endRenderTarget();
    }
    m_queues.front().reset();
    m_pages.beginFrame(m_drawingEnabled && SDL_GL_GetCurrentContext() != nullptr);
}

// Answers whether GL work is possible now, and creates the two buffers on the first call that
// finds a context. The vertex buffer's name stands for both of them.
bool Renderer::prepareGL()
{
    if (!m_drawingEnabled || !SDL_GL_GetCurrentContext())
    {
        return false;
    }
    if (m_vertexBuffer == 0)
    {
        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
        for (size_t q = 0; q < kMaxQuadsPerBatch; ++q)
        {
            // Quad q owns vertices q * 4 to q * 4 + 3, so quad 1 gives the indices 4, 5, 6, 6, 5,
            // 7. They are 16-bit, which limits `kMaxQuadsPerBatch` to 16384; a larger value would
            // make them wrap.
            const auto base = static_cast<GLushort>(q * 4);
            // tl, bl, tr / tr, bl, br
            const GLushort quad[6] = {base,
                                      static_cast<GLushort>(base + 1),
                                      static_cast<GLushort>(base + 2),
                                      static_cast<GLushort>(base + 2),
                                      static_cast<GLushort>(base + 1),
                                      static_cast<GLushort>(base + 3)};
            std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // The index pattern does not depend on the quads, so it is uploaded once and each batch
        // uses as much of its start as it needs.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    return true;
}

void Renderer::endFrame()
{
    assert(m_queues.size() == 1 && "endFrame inside a render target: call endRenderTarget first");
    Queue& queue = m_queues.front();
    const bool draw = prepareGL();
    if (draw)
    {
        // The letterbox borders are black whatever the scene's clear colour.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, m_framebufferWidth, m_framebufferHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        const auto x = static_cast<GLint>(m_viewport.origin.x);
        const auto y = static_cast<GLint>(m_viewport.origin.y);
        const auto w = static_cast<GLsizei>(m_viewport.size.width);
        const auto h = static_cast<GLsizei>(m_viewport.size.height);
        glViewport(x, y, w, h);
        if (m_clearColor.r != 0.0f || m_clearColor.g != 0.0f || m_clearColor.b != 0.0f)
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
            glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        GLProgram::setProjection(ortho(m_designSize.width, m_designSize.height));
    }
    execute(queue, draw);
    queue.reset();

    std::vector<std::function<void()>> work;
    work.swap(m_afterDraw);
    for (auto& job : work)
    {
        job();
    }

    m_last = m_current;
    m_current = FrameStats();
    // Swapped, not copied: both lists keep their storage from frame to frame.
    m_lastBatches.swap(m_currentBatches);
    m_currentBatches.clear();
}

void Renderer::addQuads(float globalZ, const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                        size_t count)
{
    if (count == 0 || !program)
    {
        return;
    }
    Queue& queue = m_queues.back();
    Command command;
    command.globalZ = globalZ;
    command.program = program;
    command.blend = blend;
    command.first = queue.quads.size();
    command.count = count;
    queue.quads.insert(queue.quads.end(), quads, quads + count);
    // A small picture of its own is drawn from its copy on the batch page, so it batches with
    // the other such pictures.
    command.texture = m_batchMerging ? m_pages.redirect(texture, queue.quads.data() + command.first, count,
                                                        m_drawingEnabled && SDL_GL_GetCurrentContext() != nullptr)
                                     : texture;
    queue.commands.push_back(command);
}

void Renderer::addTexturedStrip(float globalZ, const AffineTransform& transform, const Texture2D* texture,
                                GLProgram* program, BlendFunc blend, const Vec2* positions, const Vec2* texCoords,
                                size_t count)
{
    // Whole quads only, and no more of them in one strip than one draw call's indices reach.
    count = std::min(count - count % 4, kMaxQuadsPerBatch * 4);
    if (count == 0 || program == nullptr || texture == nullptr)
    {
        return;
    }
    Queue& queue = m_queues.back();
    Command command;
    command.globalZ = globalZ;
    command.kind = Command::Kind::Strip;
    command.texture = texture;
    command.program = program;
    command.blend = blend;
    command.first = queue.stripVertices.size();
    command.count = count;
    command.transform = transform;
    // Grown once and written in place: a terrain band is thousands of vertices every frame.
    queue.stripVertices.resize(command.first + count);
    StripVertex* out = queue.stripVertices.data() + command.first;
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = StripVertex{positions[i].x, positions[i].y, texCoords[i].x, texCoords[i].y};
    }
    queue.commands.push_back(command);
}

void Renderer::addCustomCommand(float globalZ, const AffineTransform& transform,
                                std::function<void(RenderContext& context, const AffineTransform& transform)> callback)
{
    Queue& queue = m_queues.back();
    Command command;
    command.globalZ = globalZ;
    command.kind = Command::Kind::Custom;
    command.first = queue.customs.size();
    queue.customs.emplace_back(transform, std::move(callback));
    queue.commands.push_back(command);
}

void Renderer::pushClipRect(float globalZ, const Rect& rect)
{
    Queue& queue = m_queues.back();
    Command command;
    command.globalZ = globalZ;
    command.kind = Command::Kind::ClipOpen;
    command.first = queue.clipRects.size();
    queue.clipRects.push_back(rect);
    queue.commands.push_back(command);
}

void Renderer::popClipRect(float globalZ)
{
    Command command;
    command.globalZ = globalZ;
    command.kind = Command::Kind::ClipClose;
    m_queues.back().commands.push_back(command);
}

// Compares the quad's bounding box with the target being filled, or with the design size when none
// is open. The test is cautious: a rotated quad may lie outside while its box still overlaps, and
// it is kept. Touching an edge counts as inside, so with a width of 480 a minX of 480 is kept and
// 480.5 is not.
bool Renderer::isOutsideTarget(const Quad& quad) const
{
    const Queue& queue = m_queues.back();
    const bool target = m_queues.size() > 1;
    const float width = target ? static_cast<float>(queue.width) : m_designSize.width;
    const float height = target ? static_cast<float>(queue.height) : m_designSize.height;
    const float minX = std::min(std::min(quad.tl.x, quad.bl.x), std::min(quad.tr.x, quad.br.x));
    const float maxX = std::max(std::max(quad.tl.x, quad.bl.x), std::max(quad.tr.x, quad.br.x));
    const float minY = std::min(std::min(quad.tl.y, quad.bl.y), std::min(quad.tr.y, quad.br.y));
    const float maxY = std::max(std::max(quad.tl.y, quad.bl.y), std::max(quad.tr.y, quad.br.y));
    // NaN corners compare false everywhere and are kept: what they draw is the driver's business.
    return maxX < 0.0f || minX > width || maxY < 0.0f || minY > height;
}

uint64_t Renderer::beginRenderTarget(GLuint framebuffer, int width, int height, const Color4F& clear)
{
    Queue queue;
    queue.framebuffer = framebuffer;
    queue.width = width;
    queue.height = height;
    queue.clear = clear;
    queue.target = ++m_lastTarget;
    m_queues.push_back(std::move(queue));
    return m_lastTarget;
}

bool Renderer::isRenderTargetOpen(uint64_t target) const
{
    return target != 0 && std::any_of(m_queues.begin(), m_queues.end(),
                                      [target](const Queue& queue) { return queue.target == target; });
}

void Renderer::endRenderTarget()
{
    if (m_queues.size() < 2)
    {
        log("Renderer: endRenderTarget without a matching beginRenderTarget; ignored");
        return;
    }
    Queue& queue = m_queues.back();
    // A target with framebuffer 0 is still executed for its counts, just without drawing.
    // `prepareGL` comes first so that the buffers exist.
    const bool draw = prepareGL() && queue.framebuffer != 0;
    if (draw)
    {
        // The caller may have its own framebuffer, viewport and projection in use, so all three
        // are saved and put back after drawing.
        GLint previousFramebuffer = 0;
        GLint previousViewport[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        // Copied by value: `projection` returns a reference to the very slot that `setProjection`
        // overwrites below.
        const std::array<float, 16> previousProjection = GLProgram::projection();

        glBindFramebuffer(GL_FRAMEBUFFER, queue.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, queue.width, queue.height);
        glClearColor(queue.clear.r, queue.clear.g, queue.clear.b, queue.clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
        GLProgram::setProjection(ortho(static_cast<float>(queue.width), static_cast<float>(queue.height)));
        execute(queue, true);

        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
        GLProgram::setProjection(previousProjection);
    }
    else
    {
        execute(queue, false);
    }
    // Last, because `queue` refers to the element being removed.
    m_queues.pop_back();
}

void Renderer::runAfterNextDraw(std::function<void()> work)
{
    m_afterDraw.push_back(std::move(work));
}

bool Renderer::hasWorkAfterNextDraw() const
{
    return !m_afterDraw.empty();
}

void Renderer::execute(Queue& queue, bool draw)
{
    // Stable: nodes at the same global z-order keep their visiting order. The commands sit in
    // visiting order in one array, so their addresses break ties; with that total order a plain
    // sort gives the stable result without the temporary buffer std::stable_sort allocates on
    // every call. A NaN z-order (which orders against nothing) counts as 0 so the order stays
    // strict.
    std::vector<const Command*>& order = queue.order;
    order.clear();
    const auto zOf = [](const Command& command) { return std::isnan(command.globalZ) ? 0.0f : command.globalZ; };
    // Most frames are in order already (most nodes share z-order 0): one look at the array, and
    // the pointer order is built and sorted only when it is not.
    const bool inOrder = std::is_sorted(queue.commands.begin(), queue.commands.end(),
                                        [&zOf](const Command& a, const Command& b) { return zOf(a) < zOf(b); });
    if (!inOrder)
    {
        for (const Command& command : queue.commands)
        {
            order.push_back(&command);
        }
        std::sort(order.begin(), order.end(),
                  [&zOf](const Command* a, const Command* b)
                  {
                      const float za = zOf(*a);
                      const float zb = zOf(*b);
                      return za < zb || (za == zb && std::less<const Command*>()(a, b));
                  });
    }
    m_current.commands += static_cast<unsigned>(queue.commands.size());

    m_boundTextureKey = nullptr;
    m_boundTextureName = 0;
    if (draw)
    {
        glEnable(GL_BLEND);
        m_blendEnabled = true;
        glBlendFunc(m_blend.src, m_blend.dst);
        glActiveTexture(GL_TEXTURE0);
    }

    // Plan the draw calls first (see BatchPlanner), then draw them in the planned order.
    BatchPlanner& planner = queue.planner;
    planner.reset();
    planner.setLooksBack(m_batchMerging);
    const size_t total = queue.commands.size();
    for (size_t i = 0; i < total; ++i)
    {
        const Command* command = inOrder ? &queue.commands[i] : order[i];
        // Strips, custom commands and clip changes are barriers: nothing is drawn across them.
        if (command->kind != Command::Kind::Quads)
        {
            planner.addBarrier(i);
            continue;
        }
        planner.add(i, BatchPlanner::Key{command->texture, command->program, command->blend},
                    BatchPlanner::Bounds::of(queue.quads.data() + command->first, command->count), command->count,
                    kMaxQuadsPerBatch);
    }
    std::vector<const Command*>& batch = queue.batch;
    for (size_t b = 0; b < planner.batchCount(); ++b)
    {
        planner.items(b, queue.planned);
        batch.clear();
        for (size_t i : queue.planned)
        {
            batch.push_back(inOrder ? &queue.commands[i] : order[i]);
        }
        if (!planner.isBarrier(b))
        {
            flushBatch(queue, batch, draw);
        }
        else
        {
            const Command& barrier = *batch.front();
            switch (barrier.kind)
            {
            case Command::Kind::Strip:
                drawStrip(queue, barrier, draw);
                break;
            case Command::Kind::Custom:
                runCustom(queue, barrier, draw);
                break;
            case Command::Kind::ClipOpen:
            case Command::Kind::ClipClose:
                applyClip(queue, barrier, draw);
                break;
            case Command::Kind::Quads:
                break;
            }
        }
    }
    if (draw)
    {
        // Whoever draws next (a render target's opener, the host) finds blending on.
        applyBlend(m_blend, false);
    }
    if (!queue.openClips.empty())
    {
        log("Renderer: %zu clip rectangle(s) still open at the end of the queue; closed", queue.openClips.size());
        queue.openClips.clear();
        if (draw)
        {
            glDisable(GL_SCISSOR_TEST);
        }
    }
}

void Renderer::applyClip(Queue& queue, const Command& command, bool draw)
{
    if (command.kind == Command::Kind::ClipClose)
    {
        if (queue.openClips.empty())
        {
            log("Renderer: a clip rectangle was closed that was never opened; ignored");
            return;
        }
        queue.openClips.pop_back();
    }
    else
    {
        // From design points (or the target's points, one a pixel) to the target's pixels.
        const bool target = queue.target != 0;
        const float sx = target || m_designSize.width <= 0.0f ? 1.0f : m_viewport.size.width / m_designSize.width;
        const float sy = target || m_designSize.height <= 0.0f ? 1.0f : m_viewport.size.height / m_designSize.height;
        const Vec2 origin = target ? Vec2() : m_viewport.origin;
        const Rect& rect = queue.clipRects[command.first];
        float left = origin.x + rect.minX() * sx;
        float bottom = origin.y + rect.minY() * sy;
        float right = origin.x + rect.maxX() * sx;
        float top = origin.y + rect.maxY() * sy;
        if (!queue.openClips.empty())
        {
            const Rect& outer = queue.openClips.back();
            left = std::max(left, outer.minX());
            bottom = std::max(bottom, outer.minY());
            right = std::min(right, outer.maxX());
            top = std::min(top, outer.maxY());
        }
        queue.openClips.emplace_back(std::round(left), std::round(bottom), std::max(0.0f, std::round(right - left)),
                                     std::max(0.0f, std::round(top - bottom)));
    }
    if (draw)
    {
        applyScissor(queue);
    }
}

void Renderer::applyScissor(const Queue& queue) const
{
    if (queue.openClips.empty())
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& box = queue.openClips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(box.origin.x), static_cast<GLint>(box.origin.y), static_cast<GLsizei>(box.size.width),
              static_cast<GLsizei>(box.size.height));
}

void Renderer::runCustom(Queue& queue, const Command& command, bool draw)
{
    const unsigned callsBefore = m_current.drawCalls;
    if (draw)
    {
        // Custom code points its attributes at its own arrays: leave it no buffer bound and
        // no attribute of ours enabled.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableVertexAttribArray(GLProgram::kVertexAttribPosition);
        glDisableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
        glDisableVertexAttribArray(GLProgram::kVertexAttribColor);
        // Blending on, as custom code finds it at the start of every queue.
        applyBlend(m_blend, false);
        auto& [transform, callback] = queue.customs[command.first];
        if (callback)
        {
            RenderContext context(m_current);
            callback(context, transform);
        }
        glDisableVertexAttribArray(GLProgram::kVertexAttribPosition);
        glDisableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
        glDisableVertexAttribArray(GLProgram::kVertexAttribColor);
        glEnable(GL_BLEND);
        m_blendEnabled = true;
        glBlendFunc(m_blend.src, m_blend.dst);
    }
    // The callback may have bound anything.
    m_boundTextureKey = nullptr;
    if (m_recordBatches)
    {
        for (unsigned call = callsBefore; call < m_current.drawCalls; ++call)
        {
            m_currentBatches.push_back(BatchRecord{nullptr, 0, true});
        }
    }
}

void Renderer::drawStrip(const Queue& queue, const Command& command, bool draw)
{
    const StripVertex* vertices = queue.stripVertices.data() + command.first;
    const size_t quads = command.count / 4;
    ++m_current.drawCalls;
    m_current.vertices += static_cast<unsigned>(command.count);
    if (command.texture != m_boundTextureKey)
    {
        ++m_current.textureBinds;
        m_boundTextureKey = command.texture;
    }
    double pixels = 0.0;
    if (m_countPixels)
    {
        const AffineTransform& t = command.transform;
        for (size_t q = 0; q < quads; ++q)
        {
            const StripVertex* v = vertices + 4 * q;
            pixels += pixelsOf(queue, t.apply(Vec2(v[0].x, v[0].y)), t.apply(Vec2(v[1].x, v[1].y)),
                               t.apply(Vec2(v[2].x, v[2].y)), t.apply(Vec2(v[3].x, v[3].y)));
        }
        m_current.pixelsShaded += pixels;
    }
    if (m_recordBatches)
    {
        m_currentBatches.push_back(BatchRecord{command.texture, static_cast<unsigned>(quads), false, pixels});
    }
    if (!draw || !command.program->use())
    {
        return;
    }
    command.program->setUniformsForBuiltins(command.transform);
    const GLuint name = command.texture->getName();
    glBindTexture(GL_TEXTURE_2D, name);
    m_boundTextureName = name;
    applyBlend(command.blend, !command.texture->hasAlpha());
    drawTexturedStrip(m_vertexBuffer, m_indexBuffer, vertices, quads);
}

void Renderer::applyBlend(BlendFunc blend, bool opaqueSource)
{
    // Straight alpha over a source whose alpha is 1 everywhere writes the source as it is: the
    // same pixels without blending, which a software rasterizer shades for less.
    const bool enabled = !(opaqueSource && blend == BlendFunc::alphaNonPremultiplied());
    if (enabled != m_blendEnabled)
    {
        m_blendEnabled = enabled;
        if (enabled)
        {
            glEnable(GL_BLEND);
        }
        else
        {
            glDisable(GL_BLEND);
        }
    }
    if (!(blend == m_blend))
    {
        m_blend = blend;
        glBlendFunc(m_blend.src, m_blend.dst);
    }
}

double Renderer::pixelsOf(const Queue& queue, const Vec2& v0, const Vec2& v1, const Vec2& v2, const Vec2& v3) const
{
    // Counted in points of the target, then scaled to its pixels: a frame is drawn into the
    // viewport, a render target one pixel a point.
    const bool target = queue.target != 0;
    const float width = target ? static_cast<float>(queue.width) : m_designSize.width;
    const float height = target ? static_cast<float>(queue.height) : m_designSize.height;
    const double scale = target ? 1.0
                                : static_cast<double>(m_viewport.size.width) * m_viewport.size.height /
                                      (static_cast<double>(width) * height);
    const double area = coveredArea(v0.x, v0.y, v1.x, v1.y, v2.x, v2.y, width, height) +
                        coveredArea(v2.x, v2.y, v1.x, v1.y, v3.x, v3.y, width, height);
    return area * scale;
}

void Renderer::flushBatch(const Queue& queue, const std::vector<const Command*>& batch, bool draw)
{
    if (batch.empty())
    {
        return;
    }
    const Command& key = *batch.front();
    // Commands drawn in the order they were queued hold their quads side by side: such a batch
    // is uploaded straight from the queue, without a copy.
    size_t quadCount = 0;
    bool contiguous = true;
    for (const Command* command : batch)
    {
        contiguous = contiguous && command->first == key.first + quadCount;
        quadCount += command->count;
    }
    ++m_current.drawCalls;
    m_current.vertices += static_cast<unsigned>(quadCount * 4);
    if (key.texture != m_boundTextureKey)
    {
        ++m_current.textureBinds;
        m_boundTextureKey = key.texture;
    }
    double pixels = 0.0;
    if (m_countPixels)
    {
        for (const Command* command : batch)
        {
            const auto begin = queue.quads.begin() + static_cast<std::ptrdiff_t>(command->first);
            for (auto quad = begin; quad != begin + static_cast<std::ptrdiff_t>(command->count); ++quad)
            {
                pixels += pixelsOf(queue, Vec2(quad->tl.x, quad->tl.y), Vec2(quad->bl.x, quad->bl.y),
                                   Vec2(quad->tr.x, quad->tr.y), Vec2(quad->br.x, quad->br.y));
            }
        }
        m_current.pixelsShaded += pixels;
    }
    if (m_recordBatches)
    {
        m_currentBatches.push_back(BatchRecord{key.texture, static_cast<unsigned>(quadCount), false, pixels});
    }
    if (!draw)
    {
        return;
    }

    const Quad* quads = queue.quads.data() + key.first;
    if (!contiguous)
    {
        m_staging.clear();
        for (const Command* command : batch)
        {
            const auto begin = queue.quads.begin() + static_cast<std::ptrdiff_t>(command->first);
            m_staging.insert(m_staging.end(), begin, begin + static_cast<std::ptrdiff_t>(command->count));
        }
        quads = m_staging.data();
    }
    // Quads whose colour is white at full alpha leave their texture as it is; drawn with the
    // plain texture program they come out the same, for less work a pixel.
    bool white = key.texture != nullptr;
    for (size_t q = 0; q < quadCount && white; ++q)
    {
        for (const QuadVertex* v : {&quads[q].tl, &quads[q].bl, &quads[q].tr, &quads[q].br})
        {
            white = white && v->color.r == 255 && v->color.g == 255 && v->color.b == 255 && v->color.a == 255;
        }
    }
    ShaderCache* shaders = ShaderCache::getInstance();
    GLProgram* program = key.program;
    if (white && program == shaders->getProgram(ShaderCache::Builtin::PositionTextureColor) &&
        shaders->getProgram(ShaderCache::Builtin::PositionTexture) != nullptr)
    {
        program = shaders->getProgram(ShaderCache::Builtin::PositionTexture);
    }
    if (!program->use())
    {
        return;
    }
    program->setUniformsForBuiltins(AffineTransform::identity());
    const GLuint name = key.texture ? key.texture->getName() : 0;
    glBindTexture(GL_TEXTURE_2D, name);
    m_boundTextureName = name;
    applyBlend(key.blend, white && !key.texture->hasAlpha());

    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * sizeof(Quad)), quads, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    if (program == key.program)
    {
        glEnableVertexAttribArray(GLProgram::kVertexAttribColor);
        glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    }
    else
    {
        glDisableVertexAttribArray(GLProgram::kVertexAttribColor);
    }
    // Every pixel centre on a texel centre: linear filtering reads that texel alone, and nearest
    // sampling reads it for less work.
    const bool nearest = key.texture != nullptr && key.texture->getMagFilter() == GL_LINEAR &&
                         key.texture->getMinFilter() == GL_LINEAR &&
                         samplesTexelCentres(queue, quads, quadCount, *key.texture);
    if (nearest)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
    if (nearest)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

bool Renderer::samplesTexelCentres(const Queue& queue, const Quad* quads, size_t count, const Texture2D& texture) const
{
    // From points to the target's pixels, as `applyClip` maps them.
    const bool target = queue.target != 0;
    const float sx = target || m_designSize.width <= 0.0f ? 1.0f : m_viewport.size.width / m_designSize.width;
    const float sy = target || m_designSize.height <= 0.0f ? 1.0f : m_viewport.size.height / m_designSize.height;
    const Vec2 origin = target ? Vec2() : m_viewport.origin;
    const double width = texture.getPixelsWide();
    const double height = texture.getPixelsHigh();
    // Within this of a whole texel, linear filtering's weights (eight bits) leave the neighbour out.
    constexpr double kSlack = 1.0 / 1024.0;
    const auto whole = [](double t) { return std::fabs(t - std::round(t)) <= kSlack; };
    for (size_t i = 0; i < count; ++i)
    {
        const Quad& q = quads[i];
        // Upright, not flipped, not turned: u grows to the right, v downwards.
        if (!(q.tl.x == q.bl.x && q.tr.x == q.br.x && q.tl.y == q.tr.y && q.bl.y == q.br.y && q.tl.u == q.bl.u &&
              q.tr.u == q.br.u && q.tl.v == q.tr.v && q.bl.v == q.br.v && q.bl.x < q.br.x && q.bl.y < q.tl.y &&
              q.bl.u < q.br.u && q.tl.v < q.bl.v))
        {
            return false;
        }
        const double left = origin.x + static_cast<double>(q.bl.x) * sx;
        const double right = origin.x + static_cast<double>(q.br.x) * sx;
        const double bottom = origin.y + static_cast<double>(q.bl.y) * sy;
        const double top = origin.y + static_cast<double>(q.tl.y) * sy;
        // One texel a pixel, and texel edges on pixel edges.
        if (std::fabs((q.br.u - static_cast<double>(q.bl.u)) * width - (right - left)) > kSlack ||
            std::fabs((q.bl.v - static_cast<double>(q.tl.v)) * height - (top - bottom)) > kSlack ||
            !whole(q.bl.u * width - left) || !whole(q.tl.v * height + top))
        {
            return false;
        }
    }
    return count > 0;
}

Image Renderer::readPixels() const
{
    if (!m_drawingEnabled)
    {
        return Image();
    }
    return FrameBuffer::read(0, m_framebufferWidth, m_framebufferHeight);
}

const Renderer::FrameStats& Renderer::getLastFrameStats() const
{
    return m_last;
}

void Renderer::setBatchMerging(bool enabled)
{
    m_batchMerging = enabled;
}

// Turning it off empties both lists at once, so `getLastFrameBatches` does not go on showing an
// old frame.
void Renderer::setBatchRecording(bool enabled)
{
    m_recordBatches = enabled;
    if (!enabled)
    {
        m_currentBatches.clear();
        m_lastBatches.clear();
    }
}

// The list behind this reference is replaced by the next `endFrame`, so a caller that wants to
// compare frames needs a copy.
const std::vector<Renderer::BatchRecord>& Renderer::getLastFrameBatches() const
{
    return m_lastBatches;
}

// Covers all queues executed for the last finished frame, render targets included; the frame in
// progress does not show here.
unsigned Renderer::getDrawCalls() const
{
    return m_last.drawCalls;
}

unsigned Renderer::getVertices() const
{
    return m_last.vertices;
}

unsigned Renderer::getTextureBinds() const
{
    return m_last.textureBinds;
}

void Renderer::setPixelCounting(bool enabled)
{
    m_countPixels = enabled;
}

// Both sizes must be non-zero. With a width of 480, x = 0 maps to -1, 240 to 0 and 480 to 1. Y
// grows upwards in the same way, which puts the origin in the bottom-left corner.
std::array<float, 16> Renderer::ortho(float width, float height)
{
    // (0, 0)-(width, height) onto clip space (-1, -1)-(1, 1), column-major.
    return {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

} // namespace engine
