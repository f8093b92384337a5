#pragma once

#include "engine/render/Image.h"

#include <GLES2/gl2.h>

namespace engine
{

// A GL framebuffer object that draws into a texture: what a render target's commands are drawn
// into. Holds no GL object until `attach` succeeds with a texture that has GL storage (with
// drawing off a texture has none, and `name()` stays 0). Deleted with the context it was made
// in, when that context is still current. Main thread only.
class FrameBuffer
{
public:
    FrameBuffer() = default;
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Makes the framebuffer and attaches `texture` as its colour buffer; the framebuffer bound
    // before stays bound. False when the driver refuses the pair, with its status in `status`.
    bool attach(GLuint texture, GLenum& status);
    // The GL name (0 before a successful `attach`).
    GLuint name() const;

    // The pixels of `framebuffer` (0: the default one), `width` × `height` from the lower-left
    // corner, as RGBA rows top-down. Empty without a current context or with a size of zero.
    static Image read(GLuint framebuffer, int width, int height);

private:
    GLuint m_name = 0;
};

} // namespace engine
