#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#include <SDL.h>

#include <utility>

namespace engine
{

namespace
{

int g_liveGLTextures = 0;

bool contextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace

Texture2D::~Texture2D()
{
    if (m_name != 0)
    {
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
    m_pixelsWide = image.width();
    m_pixelsHigh = image.height();
    m_hasAlpha = false;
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
    if (m_name == 0)
    {
        glGenTextures(1, &m_name);
        ++g_liveGLTextures;
    }
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_pixelsWide, m_pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.data().data());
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
    if (!contextCurrent())
    {
        return true;
    }
    glGenTextures(1, &m_name);
    ++g_liveGLTextures;
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyParameters();
    return true;
}

void Texture2D::setTexParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS, GLenum wrapT)
{
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    m_wrapS = wrapS;
    m_wrapT = wrapT;
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if ((wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE) &&
        !(powerOfTwo(m_pixelsWide) && powerOfTwo(m_pixelsHigh)))
    {
        log("Texture2D: %s is %d x %d; GLES 2 repeats only power-of-two textures, so it may draw black",
            m_path.empty() ? "a texture" : m_path.c_str(), m_pixelsWide, m_pixelsHigh);
    }
    if (m_name != 0 && contextCurrent())
    {
        glBindTexture(GL_TEXTURE_2D, m_name);
        applyParameters();
    }
}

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

GLenum Texture2D::getWrapS() const
{
    return m_wrapS;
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
    return m_name;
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
