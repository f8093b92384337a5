#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Size.h"

#include <GLES2/gl2.h>

#include <string>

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
class Texture2D : public Ref
{
public:
    // Uploads `image` when a context is current. Linear filtering, clamp to edge. Called again on
    // the same texture, it replaces the picture (size included) in the GL texture it already has.
    bool initWithImage(const Image& image);
    // An empty RGBA texture of the given size (a render target). False for a non-positive size.
    bool initEmpty(int pixelsWide, int pixelsHigh);

    // GL_NEAREST / GL_LINEAR filters, GL_REPEAT / GL_CLAMP_TO_EDGE / GL_MIRRORED_REPEAT wraps.
    // Remembered with drawing off. (GLES 2 repeats only power-of-two textures.)
    void setTexParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS, GLenum wrapT);
    GLenum getMinFilter() const;
    GLenum getWrapS() const;

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const;
    bool hasAlpha() const;
    // The GL texture name; 0 with drawing off.
    GLuint getName() const;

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
};

} // namespace engine
