#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/BatchPages.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/Quad.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TexturedStrip.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine
{

class GLProgram;
class Texture2D;

// Collects the draw commands of one frame while the scene graph is visited, then sorts them by
// global z-order (stable: equal z-orders keep the order in which the nodes were visited) and
// draws them, batching sprite quads that share texture, program and blend function into one draw
// call: consecutive ones, and ones that may be drawn earlier because nothing between covers a pixel
// of theirs (BatchPlanner). Small pictures with a texture of their own (labels, pictures outside the
// atlases) are drawn from copies on a shared page (BatchPages), so they batch like atlas pictures.
// Textured strips (the terrain bands) are drawn by the renderer too, one call each. Custom commands
// (a callback with a render context and the node's world transform) break a batch and issue their
// own GL calls through the context, so that the frame's counters include them.
//
// With drawing switched off, or no GL context current (headless logic runs, plain unit tests), the commands
// are still collected, sorted, batched and counted exactly as they would be drawn, and nothing
// touches GL; custom callbacks are not called. The Director owns one and calls beginFrame /
// Scene::visit / endFrame once per drawn frame; main thread only.
//
// Screen set-up: the design space (1280 × 720 points) is drawn into the show-all rectangle of
// the framebuffer given to `setViewport`; everything outside it (the letterbox borders) is
// cleared to black. The Director hands its renderer the view's sizes before every frame.
class Renderer
{
public:
    // Per-frame figures; `getLastFrameStats` holds those of the last finished frame, including
    // whatever was drawn into render textures since the frame before.
    using FrameStats = engine::FrameStats;

    // One draw call of a finished frame, for looking at where batches break (benchmarks, tests):
    // the texture of a batch of quads (or of a textured strip) and how many quads it drew, or a
    // custom command (its own GL calls, `texture` null).
    struct BatchRecord
    {
        const Texture2D* texture = nullptr;
        unsigned quads = 0;
        bool custom = false;
        // The pixels it shaded, while pixel counting is on.
        double pixels = 0.0;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // On (the default): draw with the GL context current at endFrame. Without a current context
    // nothing is drawn even when on.
    void setDrawingEnabled(bool enabled);
    bool isDrawingEnabled() const;

    // The design space drawn into the viewport, in points (1280 × 720 unless changed).
    void setDesignSize(Size size);
    // The framebuffer's size in pixels and the show-all rectangle inside it (pixels, origin at
    // the lower-left corner). Until called, the framebuffer is the design size, all of it used.
    void setViewport(int framebufferWidth, int framebufferHeight, const Rect& viewportPixels);
    Rect getViewport() const;
    // The colour inside the viewport at the start of a frame (black by default).
    void setClearColor(const Color4F& color);

    void beginFrame();
    void endFrame();

    // Queues `count` quads drawn with `texture` (nullptr: untextured, for the plain-colour
    // program). The quads are copied.
    void addQuads(float globalZ, const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                  size_t count);
    // Queues a strip of textured quads (see TexturedStrip.h for the order of its vertices):
    // `count` positions in the node's space, moved by `transform`, and their texture
    // coordinates, drawn with `program` ("position + texture coordinate") and `texture` (its own
    // GL texture, so its wrapping applies). Every pixel the strip covers is shaded once. The
    // vertices are copied; those past the last whole quad are ignored.
    void addTexturedStrip(float globalZ, const AffineTransform& transform, const Texture2D* texture,
                          GLProgram* program, BlendFunc blend, const Vec2* positions, const Vec2* texCoords,
                          size_t count);
    // Queues a callback run at its place in the sorted order with a render context to draw
    // through and `transform` (the node's world transform), only when drawing.
    void addCustomCommand(float globalZ, const AffineTransform& transform,
                          std::function<void(RenderContext& context, const AffineTransform& transform)> callback);
    // Clipping: what is queued after `pushClipRect` and before its `popClipRect` is drawn only
    // inside `rect` (points of the frame's design space, or of the render target the commands go
    // to), and inside every clip rectangle around it. Both are commands in the queue, sorted
    // with the others by `globalZ`; they break batches. Pairs nest; a pop without a push is
    // ignored (logged), and clips still open when a queue has been drawn are closed there.
    void pushClipRect(float globalZ, const Rect& rect);
    void popClipRect(float globalZ);
    // True when `quad` lies wholly outside what the current frame (the design space) or render
    // target shows, so queuing it would draw nothing.
    bool isOutsideTarget(const Quad& quad) const;

    // Render targets (render textures): commands queued between begin and end are drawn at end
    // into `framebuffer` (a GL framebuffer object; ignored with drawing off), with a projection
    // of width × height points onto its width × height pixels, after clearing it to `clear`.
    // The frame's own queue is put aside meanwhile. Pairs may nest. A target still open when a
    // frame begins is closed there; the number `beginRenderTarget` answers lets its opener ask
    // whether it still is open before it ends it.
    uint64_t beginRenderTarget(GLuint framebuffer, int width, int height, const Color4F& clear);
    void endRenderTarget();
    bool isRenderTargetOpen(uint64_t target) const;

    // Work for the end of the next drawn frame, after its commands (saving a render texture
    // "on the next draw"). Runs in order; also with drawing off.
    void runAfterNextDraw(std::function<void()> work);
    // True while such work waits: a host that draws only on demand (headless) draws a frame.
    bool hasWorkAfterNextDraw() const;

    // The default framebuffer's pixels, RGBA rows top-down (the window's whole drawable area,
    // letterbox borders included). Call after endFrame and before the buffers are swapped; the
    // Director swaps right after drawing, so a host's screenshot reads inside the frame:
    //     renderer->runAfterNextDraw([renderer] { renderer->readPixels().saveToFile(...); });
    //     Director::getInstance()->requestDraw();
    // Empty with drawing off or no context.
    Image readPixels() const;

    // On by default: commands join earlier batches they may (BatchPlanner) and small pictures are
    // drawn from the batch page (BatchPages). Off, only consecutive commands of one texture batch,
    // each picture from its own texture: for comparing the two pictures pixel for pixel.
    void setBatchMerging(bool enabled);

    const FrameStats& getLastFrameStats() const;
    // Off by default. While on, every frame keeps its batches in drawing order (render targets
    // included); the list of the last finished frame is returned below.
    void setBatchRecording(bool enabled);
    const std::vector<BatchRecord>& getLastFrameBatches() const;
    unsigned getDrawCalls() const;
    unsigned getVertices() const;
    unsigned getTextureBinds() const;
    // Off by default: while on, each frame counts the pixels its quads and strips shade
    // (FrameStats::pixelsShaded), for measuring overdraw.
    void setPixelCounting(bool enabled);

    // Most quads in one draw call (16-bit indices); longer runs split.
    static constexpr size_t kMaxQuadsPerBatch = 8192;

private:
    struct Command;
    struct Queue;

    void execute(Queue& queue, bool draw);
    void flushBatch(const Queue& queue, const std::vector<const Command*>& batch, bool draw);
    void runCustom(Queue& queue, const Command& command, bool draw);
    void applyClip(Queue& queue, const Command& command, bool draw);
    // The clip rectangle on top of the queue's clip stack as a scissor box, or none at all.
    void applyScissor(const Queue& queue) const;
    void drawStrip(const Queue& queue, const Command& command, bool draw);
    // Sets `blend`, with blending switched off where it would change nothing: the straight-alpha
    // blend of a source that is wholly opaque (`opaqueSource`: its texture holds no transparency
    // and its vertex colours none).
    void applyBlend(BlendFunc blend, bool opaqueSource);
    // True when every one of `quads` (upright, not flipped) maps `texture`'s texels one to one
    // onto the pixels of the queue's target, texel edges on pixel edges.
    bool samplesTexelCentres(const Queue& queue, const Quad* quads, size_t count, const Texture2D& texture) const;
    // The pixels of the quad v0 v1 v2 v3 (triangles v0 v1 v2 and v2 v1 v3, in points of the
    // queue's target) inside the target.
    double pixelsOf(const Queue& queue, const Vec2& v0, const Vec2& v1, const Vec2& v2, const Vec2& v3) const;
    bool prepareGL();
    static std::array<float, 16> ortho(float width, float height);

    bool m_drawingEnabled = true;
    Size m_designSize{1280.0f, 720.0f};
    int m_framebufferWidth = 1280;
    int m_framebufferHeight = 720;
    Rect m_viewport{0.0f, 0.0f, 1280.0f, 720.0f};
    Color4F m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    std::vector<Queue> m_queues;
    uint64_t m_lastTarget = 0;
    std::vector<std::function<void()>> m_afterDraw;
    std::vector<Quad> m_staging;

    FrameStats m_current;
    FrameStats m_last;
    bool m_recordBatches = false;
    bool m_countPixels = false;
    std::vector<BatchRecord> m_currentBatches;
    std::vector<BatchRecord> m_lastBatches;
    const void* m_boundTextureKey = nullptr;
    GLuint m_boundTextureName = 0;
    BlendFunc m_blend;
    bool m_blendEnabled = true;

    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    BatchPages m_pages;
    bool m_batchMerging = true;
};

} // namespace engine
