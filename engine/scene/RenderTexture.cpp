#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/SceneServices.h"

namespace engine
{

RenderTexture* RenderTexture::create(int width, int height)
{
    auto* target = new RenderTexture();
    if (!target->initWithSize(width, height))
    {
        delete target;
        return nullptr;
    }
    target->autorelease();
    return target;
}

bool RenderTexture::initWithSize(int width, int height)
{
    if (!Node::init())
    {
        return false;
    }
    auto* texture = new Texture2D();
    const bool made = texture->initEmpty(width, height);
    m_texture = texture;
    texture->release();
    if (!made)
    {
        log("RenderTexture: refused size %d x %d", width, height);
        return false;
    }
    setContentSize(texture->getContentSize());

    if (texture->getName() != 0)
    {
        GLenum status = 0;
        if (!m_framebuffer.attach(texture->getName(), status))
        {
            log("RenderTexture: the driver refuses a %d x %d framebuffer (status 0x%x)", width, height, status);
            return false;
        }
    }
    return true;
}

RenderTexture::~RenderTexture()
{
    if (isDrawing())
    {
        end();
    }
}

void RenderTexture::begin()
{
    SceneServices* services = SceneServices::current();
    if (!services)
    {
        log("RenderTexture: begin without a Director, so without its renderer; ignored");
        return;
    }
    begin(services->renderer());
}

void RenderTexture::begin(Renderer& renderer)
{
    beginWithClear(renderer, Color4F{0.0f, 0.0f, 0.0f, 0.0f});
}

bool RenderTexture::isDrawing() const
{
    // A frame that began since closed a drawing its caller forgot to end. After an `end` the
    // renderer is not asked at all: it may be gone by the time this texture is.
    return m_target != 0 && m_renderer != nullptr && m_renderer->isRenderTargetOpen(m_target);
}

void RenderTexture::beginWithClear(Renderer& renderer, const Color4F& clear)
{
    if (isDrawing())
    {
        log("RenderTexture: begin while already drawing into it; ignored");
        return;
    }
    m_renderer = &renderer;
    m_target = renderer.beginRenderTarget(m_framebuffer.name(), m_texture->getPixelsWide(), m_texture->getPixelsHigh(), clear);
}

void RenderTexture::end()
{
    if (!isDrawing())
    {
        // Never begun, or closed by the start of a frame: ending now would close whatever
        // other drawing is under way.
        log("RenderTexture: end without a drawing under way; ignored");
        return;
    }
    m_target = 0;
    m_renderer->endRenderTarget();
}

Image RenderTexture::newImage() const
{
    if (m_framebuffer.name() == 0)
    {
        return Image();
    }
    return FrameBuffer::read(m_framebuffer.name(), m_texture->getPixelsWide(), m_texture->getPixelsHigh());
}

void RenderTexture::saveToFile(const std::string& name, Image::Format format,
                               std::function<void(bool saved, const std::string& fullPath)> done)
{
    if (!m_renderer)
    {
        log("RenderTexture: nothing drawn into it yet; \"%s\" not saved", name.c_str());
        if (done)
        {
            done(false, name);
        }
        return;
    }
    // Kept alive until the save has run, even if its owner lets go of it meanwhile.
    retain();
    m_renderer->runAfterNextDraw(
        [this, name, format, done = std::move(done)]
        {
            const std::string path = FileUtils::getInstance()->getWritablePath() + name;
            const Image image = newImage();
            bool saved = false;
            if (image.empty())
            {
                log("RenderTexture: \"%s\" not saved: drawing is off", name.c_str());
            }
            else
            {
                // The bare name: the platform resolves it inside the writable folder and refuses one
                // that would leave it.
                saved = image.saveToFile(name, format);
            }
            if (done)
            {
                done(saved, path);
            }
            release();
        });
    SceneServices* services = SceneServices::current();
    if (services && m_renderer == &services->renderer())
    {
        services->requestDraw();
    }
}

Texture2D* RenderTexture::getTexture() const
{
    return m_texture.get();
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    const Size& size = getContentSize();
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    auto vertex = [&](float x, float y, float u, float v)
    {
        const Vec2 p = worldTransform.apply(Vec2(x, y));
        return QuadVertex{p.x, p.y, u, v, colour};
    };
    // Bottom row first in the texture: v = 0 is the bottom of the picture.
    Quad quad;
    quad.tl = vertex(0.0f, size.height, 0.0f, 1.0f);
    quad.bl = vertex(0.0f, 0.0f, 0.0f, 0.0f);
    quad.tr = vertex(size.width, size.height, 1.0f, 1.0f);
    quad.br = vertex(size.width, 0.0f, 1.0f, 0.0f);
    renderer.addQuads(getGlobalZOrder(), m_texture.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), &quad, 1);
}

} // namespace engine
