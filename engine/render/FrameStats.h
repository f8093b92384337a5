#pragma once

namespace engine
{

// The figures of one drawn frame (or of what a render target drew), as the renderer counts them.
struct FrameStats
{
    unsigned drawCalls = 0;
    unsigned vertices = 0;
    unsigned textureBinds = 0;
    unsigned commands = 0;
    // Framebuffer pixels covered by the frame's quads and strips, each pixel once per primitive
    // that covers it (overdraw counted): what the rasterizer shades. Counted only while the
    // renderer's pixel counting is on (a debug path: it costs a clip per quad); custom commands'
    // own GL calls are not in it.
    double pixelsShaded = 0.0;
};

} // namespace engine
