/*
 * Turns a string into something drawable whenever its text, font size, colour or shadow changes.
 * With sheet sharing on, render first tries placeOnSheet, which keeps one quad a glyph over a
 * shared texture. Otherwise renderText produces white coverage, from cached glyphs or from a whole
 * render by SDL2_ttf, and render paints it, adds the shadow and stores the result in the label's
 * own texture. draw then submits whichever of the two is there. The scratch pictures and the quad
 * buffer are shared by all labels, so rendering and drawing belong on one thread.
 */
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/GlyphCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace engine
{

namespace
{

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
    // Each direction reads one buffer and writes the other, so a sum never takes in neighbours
    // that were already blurred in the same direction.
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
                    // Pixels outside the picture count as transparent while the divisor stays the
                    // full window, so alpha falls off towards the border. With radius 1, a lone
                    // 255 in a row becomes 85, 85, 85.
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
            // White at alpha 128 over opaque black gives alpha 255 and grey 128. Dividing by outA
            // below brings the weighted colours back to straight alpha, and the test for 0 keeps
            // that division defined.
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

// `text` rendered whole by SDL2_ttf into `image`: white glyphs with coverage in alpha (the text
// colour is applied later). A wrap length of 0 breaks lines only at '\n'.
bool renderWhole(TTF_Font* font, const std::string& text, TextHAlignment alignment, Image& image)
{
    // The alignment is state of the font, which labels of the same face share, so it has to be set
    // before each render.
    switch (alignment)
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
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered)
    {
        log("Label: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
        return false;
    }
    // This format puts the bytes in memory as R, G, B, A on either byte order, which the alpha
    // lookups at offset 3 depend on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
    {
        return false;
    }
    image.reset(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface's pitch may be larger than its width times 4.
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

// The picture labels render their text into before it becomes a texture, kept between renders so
// a label that changes every frame does not allocate it again (main thread only, like labels).
Image& scratchText()
{
    static Image image;
    return image;
}

// The same for a text with a shadow: the shadow on its own and the two put together.
Image& scratchShadow()
{
    static Image image;
    return image;
}

Image& scratchComposed()
{
    static Image image;
    return image;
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
    // face() compares only the pixel size, so a face left from another font file has to be dropped
    // here.
    m_face = nullptr;
    m_alignment = alignment;
    // The result is not reported: a text that cannot be rendered still gives a valid label, with
    // no texture and a content size of zero.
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

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    // Clamped before the comparison, so asking for 100 twice renders only once. It also keeps the
    // pad in render at 128 pixels or less.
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
    // render leaves at most one of the two set, so this picks the one that draw uses.
    return m_sheet.get() != nullptr ? m_sheet.get() : m_texture.get();
}

unsigned Label::getRenderCount() const
{
    return m_renderCount;
}

bool Label::isLaidOutFromGlyphCache() const
{
    return m_fromGlyphCache;
}

void Label::setGlyphCacheEnabled(bool enabled)
{
    // Nothing is rendered again here: existing labels keep the picture they have until their next
    // change.
    GlyphCache::setEnabled(enabled);
}

void Label::setSharesGlyphSheet(bool share)
{
    if (share != m_sharesGlyphSheet)
    {
        m_sharesGlyphSheet = share;
        // An empty label has nothing to draw either way (and may have no font yet).
        if (!m_text.empty())
        {
            render();
        }
    }
}

bool Label::isDrawnFromGlyphSheet() const
{
    return m_sheet.get() != nullptr;
}

GlyphCache* Label::face()
{
    // A size of 17.6 uses the 18-pixel face, and the result is at least 1. Size changes that round
    // to the same number keep the face already found.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize)));
    if (!m_face || m_face->pixelSize() != pixelSize)
    {
        m_face = GlyphCache::open(m_fontFile, pixelSize);
    }
    return m_face;
}

bool Label::placeOnSheet()
{
    // Sheet quads carry no shadow, so a label with one needs its own texture. The call to face()
    // also brings m_face up to date, which the code below uses directly.
    if (m_shadow || m_text.empty() || !face()->font())
    {
        return false;
    }
    if (m_sheetQuads.capacity() < GlyphCache::kMaxSheetGlyphs)
    {
        m_sheetQuads.reserve(GlyphCache::kMaxSheetGlyphs);
    }
    // While the face's layouts are still being checked against whole renders, this one is too
    // (once it is known to be one the sheet can draw).
    int width = 0;
    Texture2D* sheet = nullptr;
    // renderText is called here for its check alone. m_fromGlyphCache comes back false when the
    // layout was declined or differed from the whole render, and the label then falls back to its
    // own texture. The sheet is asked for last, so a text that fails the earlier tests does not
    // cause one to be made.
    if (!m_face->placeGlyphs(m_text, m_sheetQuads, width) ||
        (m_face->checksLeft() > 0 && (!renderText(scratchText()) || !m_fromGlyphCache)) ||
        !(sheet = m_face->sheet(m_textColor)))
    {
        m_sheetQuads.clear();
        return false;
    }
    m_sheet = sheet;
    m_texture.reset();
    m_fromGlyphCache = true;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(m_face->lineHeight())));
    return true;
}

bool Label::renderText(Image& image)
{
    // face() has to come first, since the lines below read m_face and the font size may have
    // changed.
    const int pixelSize = face()->pixelSize();
    // Cleared up front so that each early return below leaves it false; it is set once the cached
    // layout succeeds.
    m_fromGlyphCache = false;
    TTF_Font* font = m_face->font();
    if (!font || m_text.empty())
    {
        return false;
    }
    if (!m_face->layOut(m_text, image))
    {
        return renderWhole(font, m_text, m_alignment, image);
    }
    m_fromGlyphCache = true;
    if (m_face->checksLeft() == 0)
    {
        return true;
    }
    Image& whole = m_face->startCheck();
    // A whole render that fails proves nothing, so the cached layout is kept. Otherwise both
    // dimensions and every byte have to match.
    if (!renderWhole(font, m_text, m_alignment, whole) ||
        (whole.width() == image.width() && whole.height() == image.height() && whole.data() == image.data()))
    {
        return true;
    }
    log("Label: \"%s\" laid out from cached glyphs of \"%s\" at size %d differs from the font's own rendering; "
        "that font renders whole strings from now on",
        m_text.c_str(), m_fontFile.c_str(), pixelSize);
    m_face->setLayoutUnusable();
    m_fromGlyphCache = false;
    // The caller gets the whole render by exchange of buffers, and the rejected layout ends up in
    // the check's scratch picture.
    std::swap(image, whole);
    return true;
}

void Label::render()
{
    ++m_renderCount;
    // Reset on each render so that the origin of an earlier shadow does not shift a text without
    // one.
    m_textureOrigin = Vec2();
    if (m_sharesGlyphSheet && placeOnSheet())
    {
        return;
    }
    m_sheet.reset();
    m_sheetQuads.clear();

    // Shared by every label, so its contents last only until the next render; the painting below
    // changes it in place.
    Image& text = scratchText();
    if (!renderText(text))
    {
        m_texture.reset();
        setContentSize(Size());
        return;
    }
    const Size textSize(static_cast<float>(text.width()), static_cast<float>(text.height()));
    const auto paint = GlyphCache::paintText;

    const Image* picture = &text;
    if (!m_shadow)
    {
        paint(text, m_textColor);
    }
    else
    {
        // The canvas holds the text and its shadow: the shadow moved by the offset (y up, so
        // rows go the other way) and grown by the blur on every side.
        const int dx = static_cast<int>(std::lround(m_shadowOffset.width));
        const int dy = static_cast<int>(std::lround(-m_shadowOffset.height));
        // Two blur passes each spread the alpha by the radius, so coverage can reach twice the
        // radius beyond the text.
        const int pad = m_shadowBlur * 2;
        // With offset (2, -3) and blur 1, dx = 2, dy = 3 and pad = 2, giving margins of left 0,
        // top 0, right 4 and bottom 5. The shadow picture then goes to (0, 1) on the canvas and
        // ends exactly at its right and bottom edges.
        const int left = std::max(0, pad - dx);
        const int top = std::max(0, pad - dy);
        const int right = std::max(0, pad + dx);
        const int bottom = std::max(0, pad + dy);
        Image& composed = scratchComposed();
        composed.reset(text.width() + left + right, text.height() + top + bottom);

        Image& shadow = scratchShadow();
        shadow.reset(text.width() + 2 * pad, text.height() + 2 * pad);
        // The shadow takes its copy while the text is still white. Had the text been painted
        // first, its colour's alpha would weaken the shadow as well.
        compositeOver(shadow, text, pad, pad);
        // Painting comes before the blur: pixels without coverage take the colour too, so what the
        // blur spreads into them is already in the shadow's colour, as blurAlpha changes alpha
        // only.
        paint(shadow, m_shadowColor);
        if (m_shadowBlur > 0)
        {
            blurAlpha(shadow, m_shadowBlur);
        }
        compositeOver(composed, shadow, left + dx - pad, top + dy - pad);
        paint(text, m_textColor);
        compositeOver(composed, text, left, top);
        // Node space has y up, so the canvas starts left and bottom pixels before the text's
        // lower-left corner, which stays at the node's origin.
        m_textureOrigin = Vec2(static_cast<float>(-left), static_cast<float>(-bottom));
        picture = &composed;
    }

    // The size is that of the text alone, so turning a shadow on or off does not move the text
    // relative to its anchor.
    setContentSize(textSize);
    // A texture only this label holds takes the new picture in place (its GL texture too); one
    // that someone else also holds keeps showing the old text to them, and the label makes a new one.
    if (m_texture && m_texture->referenceCount() == 1)
    {
        if (!m_texture->initWithImage(*picture))
        {
            m_texture.reset();
        }
        return;
    }
    m_texture.reset();
    auto* texture = new Texture2D();
    if (texture->initWithImage(*picture))
    {
        m_texture = texture;
    }
    // Gives up the reference that came with new. m_texture holds its own, which leaves the count
    // at 1 as the in-place path above expects; a texture that failed to initialise is let go here.
    texture->release();
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (m_sheet)
    {
        drawFromSheet(renderer, worldTransform);
        return;
    }
    if (!m_texture)
    {
        return;
    }
    const float x0 = m_textureOrigin.x;
    const float y0 = m_textureOrigin.y;
    const float x1 = x0 + static_cast<float>(m_texture->getPixelsWide());
    const float y1 = y0 + static_cast<float>(m_texture->getPixelsHigh());
    const Color3B& tint = getDisplayedColor();
    // The text colour is already in the texture, so the vertices carry only the node's tint and
    // opacity, and a fade needs no new render.
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    auto vertex = [&](float x, float y, float u, float v)
    {
        const Vec2 p = worldTransform.apply(Vec2(x, y));
        return QuadVertex{p.x, p.y, u, v, colour};
    };
    Quad quad;
    // The picture's first row is its top, so v = 0 belongs to the upper edge y1.
    quad.tl = vertex(x0, y1, 0.0f, 0.0f);
    quad.bl = vertex(x0, y0, 0.0f, 1.0f);
    quad.tr = vertex(x1, y1, 1.0f, 0.0f);
    quad.br = vertex(x1, y0, 1.0f, 1.0f);
    renderer.addQuads(getGlobalZOrder(), m_texture.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), &quad, 1);
}

// The quads go to the renderer through a buffer shared by every label (main thread only, like
// labels), sized once for the most quads a label keeps: drawing allocates nothing.
void Label::drawFromSheet(Renderer& renderer, const AffineTransform& worldTransform)
{
    static std::vector<Quad> placed(GlyphCache::kMaxSheetGlyphs);
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    const size_t count = std::min(m_sheetQuads.size(), placed.size());
    const auto place = [&](const QuadVertex& local)
    {
        // The stored quads stay in node space and are transformed on each draw, so moving the node
        // needs no new layout.
        const Vec2 p = worldTransform.apply(Vec2(local.x, local.y));
        return QuadVertex{p.x, p.y, local.u, local.v, colour};
    };
    for (size_t i = 0; i < count; ++i)
    {
        const Quad& local = m_sheetQuads[i];
        placed[i] = Quad{place(local.tl), place(local.bl), place(local.tr), place(local.br)};
    }
    // A text of spaces alone gets no quads, so there can be a sheet and still nothing to submit.
    if (count == 0)
    {
        return;
    }
    renderer.addQuads(getGlobalZOrder(), m_sheet.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), placed.data(), count);
}

} // namespace engine
