/*
 * Renders the characters of a font at one pixel size once through SDL2_ttf, keeps their coverage,
 * and builds text from it in two ways. layOut composes a white image; placeGlyphs produces quads
 * that point into the glyph sheet, a texture that sheet paints once per colour. Both fill the
 * glyph table on demand through glyph and return false when the text cannot be built this way.
 * open hands out one shared object per font file and size, and a failed open is remembered as an
 * object without a font.
 */
#include "engine/scene/GlyphCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstring>

namespace engine
{

namespace
{

// One switch for every font. placeGlyphs and layOut look at it on each call; glyphs and sheets
// already made stay as they are.
bool g_glyphCacheEnabled = true;

} // namespace

void GlyphCache::setEnabled(bool enabled)
{
    g_glyphCacheEnabled = enabled;
}

// Expects four bytes per pixel with the coverage in the fourth. The colour is written unscaled, so
// the result is not premultiplied by alpha.
void GlyphCache::paintText(Image& image, const Color4B& colour)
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
        // Coverage 128 under a colour alpha of 128 becomes 128 * 128 / 255 = 64, rounded down.
        pixels[i + 3] = static_cast<uint8_t>(pixels[i + 3] * colour.a / 255);
    }
}

TTF_Font* GlyphCache::font() const
{
    return m_font;
}

int GlyphCache::pixelSize() const
{
    return m_pixelSize;
}

int GlyphCache::lineHeight() const
{
    return m_lineHeight;
}

int GlyphCache::checksLeft() const
{
    return m_checksLeft;
}

// Uses up one check and lends out the scratch image. sheet paints into the same m_check, so the
// contents do not outlast a call that has to paint a sheet.
Image& GlyphCache::startCheck()
{
    --m_checksLeft;
    return m_check;
}

// Turns layOut and placeGlyphs off for this font and size only; nothing here turns them on again.
void GlyphCache::setLayoutUnusable()
{
    m_cacheUsable = false;
}

// The fonts must be closed while SDL2_ttf is still running, so TTF_Quit comes last. A face may
// have no font, and the library may never have started, hence both tests.
GlyphCache::Table::~Table()
{
    for (auto& [key, face] : faces)
    {
        if (face->m_font)
        {
            TTF_CloseFont(face->m_font);
        }
    }
    if (TTF_WasInit())
    {
        TTF_Quit();
    }
}

GlyphCache* GlyphCache::open(const std::string& fontFile, int pixelSize)
{
    static Table table;
    auto key = std::make_pair(fontFile, pixelSize);
    const auto found = table.faces.find(key);
    if (found != table.faces.end())
    {
        return found->second.get();
    }
    // The object is stored even when the font does not open, so a bad font is logged once per size
    // and not tried again on later calls.
    auto face = std::make_unique<GlyphCache>();
    face->m_pixelSize = pixelSize;
    if (!TTF_WasInit() && TTF_Init() != 0)
    {
        log("Label: SDL2_ttf does not start: %s", TTF_GetError());
    }
    else
    {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        face->m_font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
        if (!face->m_font)
        {
            log("Label: cannot open the font \"%s\" at size %d: %s", fontFile.c_str(), pixelSize,
                path.empty() ? "no such file" : TTF_GetError());
        }
    }
    // Taken before the move. The object lives on the heap, so the pointer stays valid as the table
    // grows.
    GlyphCache* raw = face.get();
    table.faces.emplace(std::move(key), std::move(face));
    return raw;
}

// Returns a character's rendered glyph, or nullptr when it is outside the cached set or did not
// render. m_font must not be null; the callers here check that first.
const GlyphCache::Glyph* GlyphCache::glyph(unsigned char c)
{
    if (c >= kCachedIndex.size() || kCachedIndex[c] < 0)
    {
        return nullptr;
    }
    Glyph& g = m_glyphs[c];
    if (!g.tried)
    {
        // Set before the work, so a character that fails is not rendered again.
        g.tried = true;
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        SDL_Surface* rendered = TTF_GlyphMetrics32(m_font, c, &minX, &maxX, &minY, &maxY, &g.advance) == 0
                                    ? TTF_RenderGlyph32_Blended(m_font, c, SDL_Color{255, 255, 255, 255})
                                    : nullptr;
        SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(rendered);
        // The first glyph that renders fixes the line height. One of another height is refused,
        // because the layouts copy the same number of rows for every glyph.
        if (rgba && (m_lineHeight < 0 || rgba->h == m_lineHeight))
        {
            m_lineHeight = rgba->h;
            // A glyph whose ink starts left of the pen has its picture shifted by that much: minX
            // = -2 with the pen at 10 puts it at 8. A positive minX adds no shift.
            g.left = std::min(0, minX);
            g.width = rgba->w;
            g.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y)
            {
                // Rows are stepped by pitch, which may be larger than four bytes times the width.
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

// Looks the pair up in a square table and asks the font only the first time. Both characters must
// be in the cached set, as a negative index would fall outside the table; the layouts ensure this
// by calling glyph first.
int GlyphCache::kerning(unsigned char previous, unsigned char c)
{
    int16_t& known =
        m_kernings[static_cast<size_t>(kCachedIndex[previous]) * kCachedCount + static_cast<size_t>(kCachedIndex[c])];
    if (known == kUnknownKerning)
    {
        known = static_cast<int16_t>(TTF_GetFontKerningSizeGlyphs32(m_font, previous, c));
    }
    return known;
}

void GlyphCache::findInk(Glyph& g) const
{
    // A glyph without ink, such as a space, keeps inkFirst above inkLast, and the layout tests for
    // exactly that. The scan reads m_lineHeight rows, so the height must be set before this is
    // called.
    g.inkFirst = g.width;
    g.inkLast = -1;
    g.inkOnEdgeRow = false;
    for (int y = 0; y < m_lineHeight; ++y)
    {
        const uint8_t* row = g.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
        for (int x = 0; x < g.width; ++x)
        {
            if (row[x] != 0)
            {
                g.inkFirst = std::min(g.inkFirst, x);
                g.inkLast = std::max(g.inkLast, x);
                g.inkOnEdgeRow = g.inkOnEdgeRow || y == 0 || y == m_lineHeight - 1;
            }
        }
    }
}

// Places the glyphs in a single row with padding around each. With padding P and widths 5 and 7
// they start at P and 2P + 5, and the sheet is 3P + 12 wide. It runs once per font; when no glyph
// renders the size is left untouched, and callers take a width of 0 as having no sheet.
void GlyphCache::layOutSheet()
{
    if (m_sheetLaidOut || !m_font)
    {
        return;
    }
    m_sheetLaidOut = true;
    int x = kSheetPadding;
    for (const char* p = kCachedCharacters; *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (glyph(c))
        {
            m_glyphs[c].sheetX = x;
            x += m_glyphs[c].width + kSheetPadding;
        }
    }
    if (x > kSheetPadding && m_lineHeight > 0)
    {
        m_sheetWidth = x;
        m_sheetHeight = m_lineHeight + 2 * kSheetPadding;
    }
}

void GlyphCache::paintSheet(const Color4B& colour, Image& image)
{
    image.reset(m_sheetWidth, m_sheetHeight);
    uint8_t* pixels = image.data().data();
    for (const char* p = kCachedCharacters; *p != 0; ++p)
    {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(*p)];
        if (!g.ready)
        {
            continue;
        }
        for (int y = 0; y < m_lineHeight; ++y)
        {
            for (int x = 0; x < g.width; ++x)
            {
                const size_t at = static_cast<size_t>(y + kSheetPadding) * static_cast<size_t>(m_sheetWidth) +
                                  static_cast<size_t>(g.sheetX + x);
                pixels[at * 4 + 3] =
                    g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)];
            }
        }
    }
    // Colours the padding as well as the glyphs, so filtering at a glyph's edge blends coverage
    // only and not a foreign colour.
    paintText(image, colour);
}

// Returns the sheet texture for a colour, still owned by this object, or nullptr when there is no
// sheet, the upload fails or the colour limit is reached. Sheets are not evicted, so colours
// beyond the limit keep getting nullptr.
Texture2D* GlyphCache::sheet(const Color4B& colour)
{
    layOutSheet();
    if (m_sheetWidth == 0)
    {
        return nullptr;
    }
    for (Sheet& s : m_sheets)
    {
        if (s.colour == colour)
        {
            // Made while no GL context was current (a headless start): uploaded once one is.
            if (s.texture->getName() == 0 && SDL_GL_GetCurrentContext() != nullptr)
            {
                // Painted afresh because m_check is shared scratch and may hold something else by
                // now.
                paintSheet(colour, m_check);
                s.texture->initWithImage(m_check);
            }
            return s.texture.get();
        }
    }
    if (m_sheets.size() >= kMaxSheetColours)
    {
        return nullptr;
    }
    paintSheet(colour, m_check);
    RefPtr<Texture2D> texture(new Texture2D());
    // Gives up the reference that came with new, leaving the RefPtr as the owner.
    texture->release();
    if (!texture->initWithImage(m_check))
    {
        return nullptr;
    }
    m_sheets.push_back(Sheet{colour, texture});
    return texture.get();
}

// Places text as quads over the sheet, with y pointing up from the bottom of the line. Quads are
// added only after every check has passed, so they are empty on false; width may already have been
// written by then.
bool GlyphCache::placeGlyphs(const std::string& text, std::vector<Quad>& quads, int& width)
{
    quads.clear();
    // The length limit also protects lefts, which has room for kMaxSheetGlyphs entries.
    if (!m_font || !m_cacheUsable || !g_glyphCacheEnabled || text.empty() || text.size() > kMaxSheetGlyphs)
    {
        return false;
    }
    layOutSheet();
    if (m_sheetWidth == 0)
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
        // low and high start at 0, so the box includes the pen's origin. A lone glyph with left -2
        // and width 8 gives low -2, high 6 and a width of 8.
        low = std::min(low, lefts[i]);
        high = std::max(high, lefts[i] + g->width);
        pen += g->advance;
        previous = c;
    }
    if (high <= low || m_lineHeight <= 0)
    {
        return false;
    }
    width = high - low;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(text[i])];
        lefts[i] -= low;
        if (g.inkFirst > g.inkLast)
        {
            continue;
        }
        const int first = lefts[i] + g.inkFirst;
        const int last = lefts[i] + g.inkLast;
        // Ink must leave the outermost rows and columns of the text box empty.
        if (g.inkOnEdgeRow || first == 0 || last == width - 1)
        {
            return false;
        }
        // At least one empty column must separate the ink of any two glyphs: with ink ending at
        // column 9, the next may start at 11 but not at 10. Every earlier glyph is compared, since
        // kerning and negative offsets can bring more than neighbours together.
        for (size_t j = 0; j < i; ++j)
        {
            const Glyph& other = m_glyphs[static_cast<unsigned char>(text[j])];
            if (other.inkFirst <= other.inkLast && first <= lefts[j] + other.inkLast + 1 &&
                lefts[j] + other.inkFirst <= last + 1)
            {
                return false;
            }
        }
    }
    const float sheetW = static_cast<float>(m_sheetWidth);
    const float sheetH = static_cast<float>(m_sheetHeight);
    const float top = static_cast<float>(m_lineHeight);
    const float v0 = static_cast<float>(kSheetPadding) / sheetH;
    const float v1 = static_cast<float>(kSheetPadding + m_lineHeight) / sheetH;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(text[i])];
        if (g.inkFirst > g.inkLast)
        {
            continue;
        }
        // Each quad is a pixel wider on both sides, cut to the text box, and the texture
        // coordinates move with it to keep one texel per pixel. A glyph at 5, 8 wide, with sheetX
        // 20, covers 4 to 14 and reads texels 19 to 29.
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

// Composes the text into a white image in two walks: the first measures the box, the second copies
// coverage. Both must advance the pen in the same way, or glyphs land outside the measured box.
// Unlike placeGlyphs, it accepts ink that touches or overlaps.
bool GlyphCache::layOut(const std::string& text, Image& image)
{
    if (!m_font || !m_cacheUsable || !g_glyphCacheEnabled || text.empty())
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
    if (high <= low || m_lineHeight <= 0)
    {
        return false;
    }
    // The coverage first, in a plane of its own where a glyph's rows OR in as runs of bytes,
    // then spread into white pixels.
    const int width = high - low;
    m_coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(m_lineHeight), 0);
    pen = 0;
    previous = 0;
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        // Read directly, as the first walk has already made every glyph of the text ready.
        const Glyph& g = m_glyphs[c];
        pen += previous ? kerning(previous, c) : 0;
        const int x0 = pen + g.left - low;
        const int from = std::max(0, -x0);
        const int to = std::min(g.width, width - x0);
        for (int y = 0; y < m_lineHeight; ++y)
        {
            const uint8_t* __restrict source = g.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
            uint8_t* __restrict target = m_coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(width) + x0;
            for (int x = from; x < to; ++x)
            {
                // Overlapping glyphs merge instead of replacing each other: 128 over 64 gives 192.
                target[x] |= source[x];
            }
        }
        pen += g.advance;
        previous = c;
    }
    image.reset(width, m_lineHeight);
    uint8_t* pixels = image.data().data();
    const uint8_t* alpha = m_coverage.data();
    const size_t count = m_coverage.size();
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t pixel[4] = {255, 255, 255, alpha[i]};
        std::memcpy(pixels + i * 4, pixel, 4);
    }
    return true;
}

} // namespace engine
