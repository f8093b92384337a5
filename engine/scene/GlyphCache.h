#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"

#include <SDL_ttf.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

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
//
// One is shared by every label of its font and size and kept for the life of the process (see
// `open`); the checks against whole renders are the label's to make (`checksLeft`, `startCheck`,
// `setLayoutUnusable`), since it holds the text's alignment. Main thread only, like labels.
class GlyphCache
{
public:
    static constexpr size_t kMaxSheetGlyphs = 24;

    // Never null; the face's font is null when the file cannot be opened.
    static GlyphCache* open(const std::string& fontFile, int pixelSize);

    // On by default; off, neither layout takes place (Label::setGlyphCacheEnabled).
    static void setEnabled(bool enabled);

    // White text with its coverage in alpha turned into `colour`: every pixel takes the colour, and
    // the coverage is scaled by the colour's alpha.
    static void paintText(Image& image, const Color4B& colour);

    TTF_Font* font() const;
    int pixelSize() const;
    // The height of every cached glyph's picture (-1 until one renders).
    int lineHeight() const;

    // How many more layouts are to be checked against a whole render.
    int checksLeft() const;
    // Counts one check off and hands out the scratch picture to render the whole text into.
    Image& startCheck();
    // A layout differed from the whole render: neither layout takes place from now on.
    void setLayoutUnusable();

    // The sheet in `colour`, made on first use; null when no glyph renders or the face has as
    // many colours as it keeps.
    Texture2D* sheet(const Color4B& colour);

    // Lays `text` out as one quad a glyph over the sheet: node space with the text's lower-left
    // corner at the origin, `width` the text's width. Glyphs without ink get no quad. False when
    // a character is outside the cached set, the text is longer than a label keeps quads for, or
    // the ink of two glyphs comes within a column of each other or touches the text's edge.
    bool placeGlyphs(const std::string& text, std::vector<Quad>& quads, int& width);

    // Lays `text` out from cached glyphs into `image` (white, coverage in alpha). False, with the
    // image untouched, when the text has a character outside the cached set or the cache is off.
    bool layOut(const std::string& text, Image& image);

private:
    // Not the comma: at small sizes of some fonts it is placed differently in a whole line. The
    // exclamation mark ends a figure called out ("3000!").
    static constexpr const char* kCachedCharacters = "0123456789 .:-+%!";
    static constexpr int kChecks = 16;
    static constexpr int kSheetPadding = 2;
    static constexpr size_t kMaxSheetColours = 4;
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

    // Faces by (asset name, pixel size), kept for the life of the process: labels of the same
    // style share one, and a font that failed to open is remembered (null font) so it is logged
    // only once.
    struct Table
    {
        std::map<std::pair<std::string, int>, std::unique_ptr<GlyphCache>> faces;

        ~Table();
    };

    // The cached glyph of `c`, rendered on first use; null for a character outside the cached
    // set or one that does not render.
    const Glyph* glyph(unsigned char c);
    // Both characters are cached ones (their glyphs are ready).
    int kerning(unsigned char previous, unsigned char c);
    void findInk(Glyph& g) const;
    // Places every cached glyph that renders in the sheet, once.
    void layOutSheet();
    void paintSheet(const Color4B& colour, Image& image);

    TTF_Font* m_font = nullptr;
    int m_pixelSize = 0;
    int m_lineHeight = -1;
    bool m_cacheUsable = true;
    int m_checksLeft = kChecks;
    std::array<Glyph, 128> m_glyphs;
    // The font's kerning of each pair of cached characters, asked of the font on first use.
    std::array<int16_t, kCachedCount * kCachedCount> m_kernings = []
    {
        std::array<int16_t, kCachedCount * kCachedCount> unknown{};
        unknown.fill(kUnknownKerning);
        return unknown;
    }();
    // Scratch of the layout and its checks, kept so a layout allocates nothing once warm.
    std::vector<uint8_t> m_coverage;
    Image m_check;
    // The glyph sheet's size (0 until laid out, and when no glyph renders) and its colours.
    bool m_sheetLaidOut = false;
    int m_sheetWidth = 0;
    int m_sheetHeight = 0;
    std::vector<Sheet> m_sheets;
};

} // namespace engine
