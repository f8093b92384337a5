#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace engine
{

namespace
{

// Open fonts by (asset name, pixel size), kept for the life of the process: labels of the same
// style share one, and a name that failed is remembered as null so it is logged only once.
struct FontTable
{
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;

    ~FontTable()
    {
        for (auto& [key, font] : fonts)
        {
            if (font)
            {
                TTF_CloseFont(font);
            }
        }
        if (TTF_WasInit())
        {
            TTF_Quit();
        }
    }
};

TTF_Font* openFont(const std::string& fontFile, int pixelSize)
{
    static FontTable table;
    auto& fonts = table.fonts;
    const auto key = std::make_pair(fontFile, pixelSize);
    const auto found = fonts.find(key);
    if (found != fonts.end())
    {
        return found->second;
    }
    TTF_Font* font = nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0)
    {
        log("Label: SDL2_ttf does not start: %s", TTF_GetError());
    }
    else
    {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
        if (!font)
        {
            log("Label: cannot open the font \"%s\" at size %d: %s", fontFile.c_str(), pixelSize,
                path.empty() ? "no such file" : TTF_GetError());
        }
    }
    fonts[key] = font;
    return font;
}

// Blurs the alpha channel in place with a box of (2 radius + 1) pixels, horizontally then
// vertically, twice: close enough to a Gaussian for a text shadow.
void blurAlpha(Image& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < alpha.size(); ++i)
    {
        alpha[i] = image.data()[i * 4 + 3];
    }
    std::vector<int> scratch(alpha.size());
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k)
                {
                    const int xx = x + k;
                    sum += xx >= 0 && xx < w ? alpha[static_cast<size_t>(y * w + xx)] : 0;
                }
                scratch[static_cast<size_t>(y * w + x)] = sum / window;
            }
        }
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k)
                {
                    const int yy = y + k;
                    sum += yy >= 0 && yy < h ? scratch[static_cast<size_t>(yy * w + x)] : 0;
                }
                alpha[static_cast<size_t>(y * w + x)] = sum / window;
            }
        }
    }
    for (size_t i = 0; i < alpha.size(); ++i)
    {
        image.data()[i * 4 + 3] = static_cast<uint8_t>(alpha[i]);
    }
}

// `top` over `bottom` at (x, y) of `bottom` (straight alpha).
void compositeOver(Image& bottom, const Image& top, int x, int y)
{
    for (int ty = 0; ty < top.height(); ++ty)
    {
        const int by = y + ty;
        if (by < 0 || by >= bottom.height())
        {
            continue;
        }
        for (int tx = 0; tx < top.width(); ++tx)
        {
            const int bx = x + tx;
            if (bx < 0 || bx >= bottom.width())
            {
                continue;
            }
            const uint8_t* s =
                top.data().data() +
                (static_cast<size_t>(ty) * static_cast<size_t>(top.width()) + static_cast<size_t>(tx)) * 4;
            uint8_t* d = bottom.data().data() +
                         (static_cast<size_t>(by) * static_cast<size_t>(bottom.width()) + static_cast<size_t>(bx)) * 4;
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float outA = sa + da * (1.0f - sa);
            if (outA <= 0.0f)
            {
                continue;
            }
            for (int c = 0; c < 3; ++c)
            {
                d[c] = static_cast<uint8_t>(std::lround((s[c] * sa + d[c] * da * (1.0f - sa)) / outA));
            }
            d[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
        }
    }
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            TextHAlignment alignment)
{
    auto* label = new Label();
    if (!label->initWithTTF(text, fontFile, fontSize, alignment))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, TextHAlignment alignment)
{
    if (!Node::init())
    {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_text = text;
    m_fontFile = fontFile;
    m_fontSize = fontSize;
    m_alignment = alignment;
    render();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text != m_text)
    {
        m_text = text;
        render();
    }
}

const std::string& Label::getString() const
{
    return m_text;
}

void Label::setTextColor(const Color4B& color)
{
    if (!(color == m_textColor))
    {
        m_textColor = color;
        render();
    }
}

const Color4B& Label::getTextColor() const
{
    return m_textColor;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    blurRadius = std::clamp(blurRadius, 0, 64);
    if (!m_shadow || !(color == m_shadowColor) || !(offset == m_shadowOffset) || blurRadius != m_shadowBlur)
    {
        m_shadow = true;
        m_shadowColor = color;
        m_shadowOffset = offset;
        m_shadowBlur = blurRadius;
        render();
    }
}

void Label::disableShadow()
{
    if (m_shadow)
    {
        m_shadow = false;
        render();
    }
}

void Label::setAlignment(TextHAlignment alignment)
{
    if (alignment != m_alignment)
    {
        m_alignment = alignment;
        render();
    }
}

TextHAlignment Label::getAlignment() const
{
    return m_alignment;
}

void Label::setFontSize(float fontSize)
{
    if (fontSize != m_fontSize)
    {
        m_fontSize = fontSize;
        render();
    }
}

float Label::getFontSize() const
{
    return m_fontSize;
}

Texture2D* Label::getTexture() const
{
    return m_texture.get();
}

unsigned Label::getRenderCount() const
{
    return m_renderCount;
}

bool Label::renderText(Image& image) const
{
    const int pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize)));
    TTF_Font* font = openFont(m_fontFile, pixelSize);
    if (!font || m_text.empty())
    {
        return false;
    }
    switch (m_alignment)
    {
    case TextHAlignment::Left:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
        break;
    case TextHAlignment::Center:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        break;
    case TextHAlignment::Right:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
        break;
    }
    // White glyphs with coverage in alpha; the text colour is applied below. A wrap length of 0
    // breaks lines only at '\n'.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, m_text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered)
    {
        log("Label: cannot render \"%s\": %s", m_text.c_str(), TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
    {
        return false;
    }
    image = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
    {
        std::memcpy(image.data().data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return !image.empty();
}

void Label::render()
{
    ++m_renderCount;
    m_texture.reset();
    m_textureOrigin = Vec2();

    Image text;
    if (!renderText(text))
    {
        setContentSize(Size());
        return;
    }
    const Size textSize(static_cast<float>(text.width()), static_cast<float>(text.height()));
    auto paint = [](Image& image, const Color4B& colour)
    {
        for (size_t i = 0; i < image.data().size(); i += 4)
        {
            image.data()[i] = colour.r;
            image.data()[i + 1] = colour.g;
            image.data()[i + 2] = colour.b;
            image.data()[i + 3] = static_cast<uint8_t>(image.data()[i + 3] * colour.a / 255);
        }
    };

    Image picture;
    if (!m_shadow)
    {
        paint(text, m_textColor);
        picture = std::move(text);
    }
    else
    {
        // The canvas holds the text and its shadow: the shadow moved by the offset (y up, so
        // rows go the other way) and grown by the blur on every side.
        const int dx = static_cast<int>(std::lround(m_shadowOffset.width));
        const int dy = static_cast<int>(std::lround(-m_shadowOffset.height));
        const int pad = m_shadowBlur * 2;
        const int left = std::max(0, pad - dx);
        const int top = std::max(0, pad - dy);
        const int right = std::max(0, pad + dx);
        const int bottom = std::max(0, pad + dy);
        picture = Image(text.width() + left + right, text.height() + top + bottom);

        Image shadow(text.width() + 2 * pad, text.height() + 2 * pad);
        compositeOver(shadow, text, pad, pad);
        paint(shadow, m_shadowColor);
        if (m_shadowBlur > 0)
        {
            blurAlpha(shadow, m_shadowBlur);
        }
        compositeOver(picture, shadow, left + dx - pad, top + dy - pad);
        paint(text, m_textColor);
        compositeOver(picture, text, left, top);
        m_textureOrigin = Vec2(static_cast<float>(-left), static_cast<float>(-bottom));
    }

    setContentSize(textSize);
    auto* texture = new Texture2D();
    if (texture->initWithImage(picture))
    {
        m_texture = texture;
    }
    texture->release();
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_texture)
    {
        return;
    }
    const float x0 = m_textureOrigin.x;
    const float y0 = m_textureOrigin.y;
    const float x1 = x0 + static_cast<float>(m_texture->getPixelsWide());
    const float y1 = y0 + static_cast<float>(m_texture->getPixelsHigh());
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    auto vertex = [&](float x, float y, float u, float v)
    {
        const Vec2 p = worldTransform.apply(Vec2(x, y));
        return QuadVertex{p.x, p.y, u, v, colour};
    };
    Quad quad;
    quad.tl = vertex(x0, y1, 0.0f, 0.0f);
    quad.bl = vertex(x0, y0, 0.0f, 1.0f);
    quad.tr = vertex(x1, y1, 1.0f, 0.0f);
    quad.br = vertex(x1, y0, 1.0f, 1.0f);
    renderer.addQuads(getGlobalZOrder(), m_texture.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), &quad, 1);
}

} // namespace engine
