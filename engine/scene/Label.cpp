#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine
{

namespace
{

bool g_glyphCacheEnabled = true;

// White text with its coverage in alpha turned into `colour`: every pixel takes the colour, and the
// coverage is scaled by the colour's alpha.
void paintText(Image& image, const Color4B& colour)
{
    uint8_t* pixels = image.data().data();
    const size_t size = image.data().size();
    if (colour.a == 255)
    {
        // Coverage times 255 / 255: the alpha stays as it is.
        for (size_t i = 0; i < size; i += 4)
        {
            pixels[i] = colour.r;
            pixels[i + 1] = colour.g;
            pixels[i + 2] = colour.b;
        }
        return;
    }
    for (size_t i = 0; i < size; i += 4)
    {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = static_cast<uint8_t>(pixels[i + 3] * colour.a / 255);
    }
}

} // namespace

// An open font at one pixel size (null when the file cannot be opened) and the glyph cache for
// text that changes every frame. Such text is digits and a few signs, and SDL2_ttf lays those out
// glyph by glyph: each glyph's picture sits at the pen position (advances plus kerning) moved by
// its left bearing where that is negative, the line is as tall as the font, every pixel is white
// with the coverage in alpha, and where glyphs overlap their coverages are OR-ed bit by bit (as
// SDL2_ttf's blended rendering does). So a string of them is put together from glyphs rendered
// once, which is what a whole render of it gives, without shaping, rasterising and converting
// the whole string on every change.
//
// Fonts may shape even these characters in ways the glyph layout does not follow (pair kerning
// the shaper applies on its own, contextual forms): the first layouts of every face are checked
// against a whole render, and a face whose layout differs renders whole strings from then on.
//
// The glyph sheet: every cached glyph's picture side by side in one row, two transparent pixels
// around each, painted in a text colour the way a label paints its own texture (one sheet a
// colour, a few colours a face). A label drawn from it places one quad a glyph where the layout
// puts the glyph's picture, reaching one pixel beyond it on the sides where a neighbour is, so
// that what linear filtering spreads out of the picture is drawn too.
struct Label::Face
{
    // Not the comma: at small sizes of some fonts it is placed differently in a whole line.
    static constexpr const char* kCachedCharacters = "0123456789 .:-+%";
    static constexpr int kChecks = 16;
    static constexpr int kSheetPadding = 2;
    static constexpr size_t kMaxSheetColours = 4;
    static constexpr size_t kMaxSheetGlyphs = 24;
    static constexpr size_t kCachedCount = std::char_traits<char>::length(kCachedCharacters);
    // Each cached character's place in kCachedCharacters, -1 for the others.
    static constexpr std::array<int8_t, 128> kCachedIndex = []
    {
        std::array<int8_t, 128> index{};
        index.fill(-1);
        for (size_t i = 0; i < kCachedCount; ++i)
        {
            index[static_cast<unsigned char>(kCachedCharacters[i])] = static_cast<int8_t>(i);
        }
        return index;
    }();
    static constexpr int kUnknownKerning = INT16_MIN;

    struct Glyph
    {
        bool tried = false;
        bool ready = false;
        int left = 0;
        int advance = 0;
        int width = 0;
        std::vector<uint8_t> alpha;
        // The first and last columns of the picture with any coverage (first > last: none), and
        // whether its top or bottom row has any.
        int inkFirst = 0;
        int inkLast = -1;
        bool inkOnEdgeRow = false;
        // The picture's left edge in the glyph sheet.
        int sheetX = 0;
    };

    struct Sheet
    {
        Color4B colour;
        RefPtr<Texture2D> texture;
    };

    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int lineHeight = -1;
    bool cacheUsable = true;
    int checksLeft = kChecks;
    std::array<Glyph, 128> glyphs;
    // The font's kerning of each pair of cached characters, asked of the font on first use.
    std::array<int16_t, kCachedCount * kCachedCount> kernings = []
    {
        std::array<int16_t, kCachedCount * kCachedCount> unknown{};
        unknown.fill(kUnknownKerning);
        return unknown;
    }();
    // Scratch of the layout and its checks, kept so a layout allocates nothing once warm.
    std::vector<uint8_t> coverage;
    Image check;
    // The glyph sheet's size (0 until laid out, and when no glyph renders) and its colours.
    bool sheetLaidOut = false;
    int sheetWidth = 0;
    int sheetHeight = 0;
    std::vector<Sheet> sheets;

    // Faces by (asset name, pixel size), kept for the life of the process: labels of the same
    // style share one, and a font that failed to open is remembered (null font) so it is logged
    // only once.
    struct Table
    {
        std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;

        ~Table()
        {
            for (auto& [key, face] : faces)
            {
                if (face->font)
                {
                    TTF_CloseFont(face->font);
                }
            }
            if (TTF_WasInit())
            {
                TTF_Quit();
            }
        }
    };

    // Never null; the face's font is null when the file cannot be opened.
    static Face* open(const std::string& fontFile, int pixelSize)
    {
        static Table table;
        auto key = std::make_pair(fontFile, pixelSize);
        const auto found = table.faces.find(key);
        if (found != table.faces.end())
        {
            return found->second.get();
        }
        auto face = std::make_unique<Face>();
        face->pixelSize = pixelSize;
        if (!TTF_WasInit() && TTF_Init() != 0)
        {
            log("Label: SDL2_ttf does not start: %s", TTF_GetError());
        }
        else
        {
            const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
            face->font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
            if (!face->font)
            {
                log("Label: cannot open the font \"%s\" at size %d: %s", fontFile.c_str(), pixelSize,
                    path.empty() ? "no such file" : TTF_GetError());
            }
        }
        Face* raw = face.get();
        table.faces.emplace(std::move(key), std::move(face));
        return raw;
    }

    // The cached glyph of `c`, rendered on first use; null for a character outside the cached
    // set or one that does not render.
    const Glyph* glyph(unsigned char c)
    {
        if (c >= kCachedIndex.size() || kCachedIndex[c] < 0)
        {
            return nullptr;
        }
        Glyph& g = glyphs[c];
        if (!g.tried)
        {
            g.tried = true;
            int minX = 0;
            int maxX = 0;
            int minY = 0;
            int maxY = 0;
            SDL_Surface* rendered = TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &g.advance) == 0
                                        ? TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255})
                                        : nullptr;
            SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            SDL_FreeSurface(rendered);
            if (rgba && (lineHeight < 0 || rgba->h == lineHeight))
            {
                lineHeight = rgba->h;
                g.left = std::min(0, minX);
                g.width = rgba->w;
                g.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
                SDL_LockSurface(rgba);
                for (int y = 0; y < rgba->h; ++y)
                {
                    const auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                                      static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
                    for (int x = 0; x < rgba->w; ++x)
                    {
                        g.alpha[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] =
                            row[static_cast<size_t>(x) * 4 + 3];
                    }
                }
                SDL_UnlockSurface(rgba);
                findInk(g);
                g.ready = true;
            }
            SDL_FreeSurface(rgba);
        }
        return g.ready ? &g : nullptr;
    }

    // Both characters are cached ones (their glyphs are ready).
    int kerning(unsigned char previous, unsigned char c)
    {
        int16_t& known = kernings[static_cast<size_t>(kCachedIndex[previous]) * kCachedCount +
                                  static_cast<size_t>(kCachedIndex[c])];
        if (known == kUnknownKerning)
        {
            known = static_cast<int16_t>(TTF_GetFontKerningSizeGlyphs32(font, previous, c));
        }
        return known;
    }

    void findInk(Glyph& g) const
    {
        g.inkFirst = g.width;
        g.inkLast = -1;
        g.inkOnEdgeRow = false;
        for (int y = 0; y < lineHeight; ++y)
        {
            const uint8_t* row = g.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
            for (int x = 0; x < g.width; ++x)
            {
                if (row[x] != 0)
                {
                    g.inkFirst = std::min(g.inkFirst, x);
                    g.inkLast = std::max(g.inkLast, x);
                    g.inkOnEdgeRow = g.inkOnEdgeRow || y == 0 || y == lineHeight - 1;
                }
            }
        }
    }

    // Places every cached glyph that renders in the sheet, once.
    void layOutSheet()
    {
        if (sheetLaidOut || !font)
        {
            return;
        }
        sheetLaidOut = true;
        int x = kSheetPadding;
        for (const char* p = kCachedCharacters; *p != 0; ++p)
        {
            const auto c = static_cast<unsigned char>(*p);
            if (glyph(c))
            {
                glyphs[c].sheetX = x;
                x += glyphs[c].width + kSheetPadding;
            }
        }
        if (x > kSheetPadding && lineHeight > 0)
        {
            sheetWidth = x;
            sheetHeight = lineHeight + 2 * kSheetPadding;
        }
    }

    void paintSheet(const Color4B& colour, Image& image)
    {
        image.reset(sheetWidth, sheetHeight);
        uint8_t* pixels = image.data().data();
        for (const char* p = kCachedCharacters; *p != 0; ++p)
        {
            const Glyph& g = glyphs[static_cast<unsigned char>(*p)];
            if (!g.ready)
            {
                continue;
            }
            for (int y = 0; y < lineHeight; ++y)
            {
                for (int x = 0; x < g.width; ++x)
                {
                    const size_t at = static_cast<size_t>(y + kSheetPadding) * static_cast<size_t>(sheetWidth) +
                                      static_cast<size_t>(g.sheetX + x);
                    pixels[at * 4 + 3] = g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) +
                                                 static_cast<size_t>(x)];
                }
            }
        }
        paintText(image, colour);
    }

    // The sheet in `colour`, made on first use; null when no glyph renders or the face has as
    // many colours as it keeps.
    Texture2D* sheet(const Color4B& colour)
    {
        layOutSheet();
        if (sheetWidth == 0)
        {
            return nullptr;
        }
        for (Sheet& s : sheets)
        {
            if (s.colour == colour)
            {
                // Made while no GL context was current (a headless start): uploaded once one is.
                if (s.texture->getName() == 0 && SDL_GL_GetCurrentContext() != nullptr)
                {
                    paintSheet(colour, check);
                    s.texture->initWithImage(check);
                }
                return s.texture.get();
            }
        }
        if (sheets.size() >= kMaxSheetColours)
        {
            return nullptr;
        }
        paintSheet(colour, check);
        RefPtr<Texture2D> texture(new Texture2D());
        texture->release();
        if (!texture->initWithImage(check))
        {
            return nullptr;
        }
        sheets.push_back(Sheet{colour, texture});
        return texture.get();
    }

    // Lays `text` out as one quad a glyph over the sheet: node space with the text's lower-left
    // corner at the origin, `width` the text's width. Glyphs without ink get no quad. False when
    // a character is outside the cached set, the text is longer than a label keeps quads for, or
    // the ink of two glyphs comes within a column of each other or touches the text's edge.
    bool placeGlyphs(const std::string& text, std::vector<Quad>& quads, int& width)
    {
        quads.clear();
        if (!font || !cacheUsable || !g_glyphCacheEnabled || text.empty() || text.size() > kMaxSheetGlyphs)
        {
            return false;
        }
        layOutSheet();
        if (sheetWidth == 0)
        {
            return false;
        }
        std::array<int, kMaxSheetGlyphs> lefts{};
        int pen = 0;
        int low = 0;
        int high = 0;
        unsigned char previous = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = static_cast<unsigned char>(text[i]);
            const Glyph* g = glyph(c);
            if (!g)
            {
                return false;
            }
            pen += previous ? kerning(previous, c) : 0;
            lefts[i] = pen + g->left;
            low = std::min(low, lefts[i]);
            high = std::max(high, lefts[i] + g->width);
            pen += g->advance;
            previous = c;
        }
        if (high <= low || lineHeight <= 0)
        {
            return false;
        }
        width = high - low;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const Glyph& g = glyphs[static_cast<unsigned char>(text[i])];
            lefts[i] -= low;
            if (g.inkFirst > g.inkLast)
            {
                continue;
            }
            const int first = lefts[i] + g.inkFirst;
            const int last = lefts[i] + g.inkLast;
            if (g.inkOnEdgeRow || first == 0 || last == width - 1)
            {
                return false;
            }
            for (size_t j = 0; j < i; ++j)
            {
                const Glyph& other = glyphs[static_cast<unsigned char>(text[j])];
                if (other.inkFirst <= other.inkLast && first <= lefts[j] + other.inkLast + 1 &&
                    lefts[j] + other.inkFirst <= last + 1)
                {
                    return false;
                }
            }
        }
        const float sheetW = static_cast<float>(sheetWidth);
        const float sheetH = static_cast<float>(sheetHeight);
        const float top = static_cast<float>(lineHeight);
        const float v0 = static_cast<float>(kSheetPadding) / sheetH;
        const float v1 = static_cast<float>(kSheetPadding + lineHeight) / sheetH;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const Glyph& g = glyphs[static_cast<unsigned char>(text[i])];
            if (g.inkFirst > g.inkLast)
            {
                continue;
            }
            const int x0 = std::max(0, lefts[i] - 1);
            const int x1 = std::min(width, lefts[i] + g.width + 1);
            const float u0 = static_cast<float>(g.sheetX + x0 - lefts[i]) / sheetW;
            const float u1 = static_cast<float>(g.sheetX + x1 - lefts[i]) / sheetW;
            const float left = static_cast<float>(x0);
            const float right = static_cast<float>(x1);
            Quad quad;
            quad.tl = QuadVertex{left, top, u0, v0, {}};
            quad.bl = QuadVertex{left, 0.0f, u0, v1, {}};
            quad.tr = QuadVertex{right, top, u1, v0, {}};
            quad.br = QuadVertex{right, 0.0f, u1, v1, {}};
            quads.push_back(quad);
        }
        return true;
    }

    // Lays `text` out from cached glyphs into `image` (white, coverage in alpha). False, with the
    // image untouched, when the text has a character outside the cached set or the cache is off.
    bool layOut(const std::string& text, Image& image)
    {
        if (!font || !cacheUsable || !g_glyphCacheEnabled || text.empty())
        {
            return false;
        }
        int pen = 0;
        int low = 0;
        int high = 0;
        unsigned char previous = 0;
        for (const char ch : text)
        {
            const auto c = static_cast<unsigned char>(ch);
            const Glyph* g = glyph(c);
            if (!g)
            {
                return false;
            }
            pen += previous ? kerning(previous, c) : 0;
            low = std::min(low, pen + g->left);
            high = std::max(high, pen + g->left + g->width);
            pen += g->advance;
            previous = c;
        }
        if (high <= low || lineHeight <= 0)
        {
            return false;
        }
        // The coverage first, in a plane of its own where a glyph's rows OR in as runs of bytes,
        // then spread into white pixels.
        const int width = high - low;
        coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(lineHeight), 0);
        pen = 0;
        previous = 0;
        for (const char ch : text)
        {
            const auto c = static_cast<unsigned char>(ch);
            const Glyph& g = glyphs[c];
            pen += previous ? kerning(previous, c) : 0;
            const int x0 = pen + g.left - low;
            const int from = std::max(0, -x0);
            const int to = std::min(g.width, width - x0);
            for (int y = 0; y < lineHeight; ++y)
            {
                const uint8_t* __restrict source =
                    g.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
                uint8_t* __restrict target = coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(width) + x0;
                for (int x = from; x < to; ++x)
                {
                    target[x] |= source[x];
                }
            }
            pen += g.advance;
            previous = c;
        }
        image.reset(width, lineHeight);
        uint8_t* pixels = image.data().data();
        const uint8_t* alpha = coverage.data();
        const size_t count = coverage.size();
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t pixel[4] = {255, 255, 255, alpha[i]};
            std::memcpy(pixels + i * 4, pixel, 4);
        }
        return true;
    }
};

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

// `text` rendered whole by SDL2_ttf into `image`: white glyphs with coverage in alpha (the text
// colour is applied later). A wrap length of 0 breaks lines only at '\n'.
bool renderWhole(TTF_Font* font, const std::string& text, TextHAlignment alignment, Image& image)
{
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
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
    {
        return false;
    }
    image.reset(rgba->w, rgba->h);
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

// The picture labels render their text into before it becomes a texture, kept between renders so
// a label that changes every frame does not allocate it again (main thread only, like labels).
Image& scratchText()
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
    m_face = nullptr;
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
    g_glyphCacheEnabled = enabled;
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

Label::Face* Label::face()
{
    const int pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize)));
    if (!m_face || m_face->pixelSize != pixelSize)
    {
        m_face = Face::open(m_fontFile, pixelSize);
    }
    return m_face;
}

bool Label::placeOnSheet()
{
    if (m_shadow || m_text.empty() || !face()->font)
    {
        return false;
    }
    if (m_sheetQuads.capacity() < Face::kMaxSheetGlyphs)
    {
        m_sheetQuads.reserve(Face::kMaxSheetGlyphs);
    }
    // While the face's layouts are still being checked against whole renders, this one is too
    // (once it is known to be one the sheet can draw).
    int width = 0;
    Texture2D* sheet = nullptr;
    if (!m_face->placeGlyphs(m_text, m_sheetQuads, width) ||
        (m_face->checksLeft > 0 && (!renderText(scratchText()) || !m_fromGlyphCache)) ||
        !(sheet = m_face->sheet(m_textColor)))
    {
        m_sheetQuads.clear();
        return false;
    }
    m_sheet = sheet;
    m_texture.reset();
    m_fromGlyphCache = true;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(m_face->lineHeight)));
    return true;
}

bool Label::renderText(Image& image)
{
    const int pixelSize = face()->pixelSize;
    m_fromGlyphCache = false;
    TTF_Font* font = m_face->font;
    if (!font || m_text.empty())
    {
        return false;
    }
    if (!m_face->layOut(m_text, image))
    {
        return renderWhole(font, m_text, m_alignment, image);
    }
    m_fromGlyphCache = true;
    if (m_face->checksLeft == 0)
    {
        return true;
    }
    --m_face->checksLeft;
    Image& whole = m_face->check;
    if (!renderWhole(font, m_text, m_alignment, whole) ||
        (whole.width() == image.width() && whole.height() == image.height() && whole.data() == image.data()))
    {
        return true;
    }
    log("Label: \"%s\" laid out from cached glyphs of \"%s\" at size %d differs from the font's own rendering; "
        "that font renders whole strings from now on",
        m_text.c_str(), m_fontFile.c_str(), pixelSize);
    m_face->cacheUsable = false;
    m_fromGlyphCache = false;
    std::swap(image, whole);
    return true;
}

void Label::render()
{
    ++m_renderCount;
    m_textureOrigin = Vec2();
    if (m_sharesGlyphSheet && placeOnSheet())
    {
        return;
    }
    m_sheet.reset();
    m_sheetQuads.clear();

    Image& text = scratchText();
    if (!renderText(text))
    {
        m_texture.reset();
        setContentSize(Size());
        return;
    }
    const Size textSize(static_cast<float>(text.width()), static_cast<float>(text.height()));
    const auto paint = paintText;

    const Image* picture = &text;
    Image composed;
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
        const int pad = m_shadowBlur * 2;
        const int left = std::max(0, pad - dx);
        const int top = std::max(0, pad - dy);
        const int right = std::max(0, pad + dx);
        const int bottom = std::max(0, pad + dy);
        composed = Image(text.width() + left + right, text.height() + top + bottom);

        Image shadow(text.width() + 2 * pad, text.height() + 2 * pad);
        compositeOver(shadow, text, pad, pad);
        paint(shadow, m_shadowColor);
        if (m_shadowBlur > 0)
        {
            blurAlpha(shadow, m_shadowBlur);
        }
        compositeOver(composed, shadow, left + dx - pad, top + dy - pad);
        paint(text, m_textColor);
        compositeOver(composed, text, left, top);
        m_textureOrigin = Vec2(static_cast<float>(-left), static_cast<float>(-bottom));
        picture = &composed;
    }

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
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), &quad, 1);
}

// The quads go to the renderer through a buffer shared by every label (main thread only, like
// labels), sized once for the most quads a label keeps: drawing allocates nothing.
void Label::drawFromSheet(Renderer& renderer, const AffineTransform& worldTransform)
{
    static std::vector<Quad> placed(Face::kMaxSheetGlyphs);
    const Color3B& tint = getDisplayedColor();
    const Color4B colour{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    const size_t count = std::min(m_sheetQuads.size(), placed.size());
    const auto place = [&](const QuadVertex& local)
    {
        const Vec2 p = worldTransform.apply(Vec2(local.x, local.y));
        return QuadVertex{p.x, p.y, local.u, local.v, colour};
    };
    for (size_t i = 0; i < count; ++i)
    {
        const Quad& local = m_sheetQuads[i];
        placed[i] = Quad{place(local.tl), place(local.bl), place(local.tr), place(local.br)};
    }
    if (count == 0)
    {
        return;
    }
    renderer.addQuads(getGlobalZOrder(), m_sheet.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor),
                      BlendFunc::alphaNonPremultiplied(), placed.data(), count);
}

} // namespace engine
