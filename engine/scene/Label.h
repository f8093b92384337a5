#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine
{

class GlyphCache;
class Image;

enum class TextHAlignment
{
    Left,
    Center,
    Right,
};

// A node that shows a line (or lines, split at '\n') of text in a TrueType font, rendered by
// SDL2_ttf into a texture of its own. The text, font, size, colour, shadow and alignment are its
// style; the text is rendered again only when one of them actually changes (setting the same
// string twice renders once), and at once, so the content size is right for layout as soon as
// the setter returns, with drawing on or off. The node's colour and opacity tint the rendered
// text like a sprite's.
//
// Text that changes every frame (a distance, a counter: digits and a few signs) is laid out from
// glyph pictures cached per font and size instead of being rendered whole again, into the texture
// the label already has; the picture is the same pixel for pixel.
//
// A label that shares the glyph sheet (`setSharesGlyphSheet`) goes one step further for such text
// in a plain style (no shadow): it draws one quad a glyph from a sheet of the cached glyphs that
// every label of its font, size and text colour uses, so it has no texture of its own, a change
// of text uploads nothing, and labels of one style drawn one after another are one draw call. The
// pixels are those of the texture it would otherwise have: a text whose glyphs' ink comes within
// a pixel of each other, or touches the text's outer edge, is not split into quads (there the
// filtering of one picture and of separate quads could differ) and gets its own texture instead,
// as do other characters, a shadow, and colours beyond the first few of a face.
//
// The content size is the size of the text itself; a shadow (offset, blur) may reach outside it.
// The anchor point starts at the centre. A font file that cannot be opened is logged once per
// file and size, and the label stays empty (no texture, zero size) rather than failing.
class Label : public Node
{
public:
    // `fontFile` is an asset name ("fonts/Roboto-Condensed.ttf"); `fontSize` in points.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                TextHAlignment alignment = TextHAlignment::Center);

    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setTextColor(const Color4B& color);
    // A copy of the text drawn under it in `color`, moved by `offset` (points, y up) and
    // softened by a box blur of `blurRadius` pixels (0: sharp).
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = Size(2.0f, -2.0f),
                      int blurRadius = 0);
    void disableShadow();
    void setFontSize(float fontSize);
    float getFontSize() const;

    // The rendered text, or the glyph sheet while the label is drawn from it; nullptr for an empty
    // label.
    Texture2D* getTexture() const;
    // How many times the text has been rendered (the dirty flag at work).
    unsigned getRenderCount() const;
    // Whether the text on show was put together from cached glyphs rather than rendered whole.
    bool isLaidOutFromGlyphCache() const;
    // On by default. Off, every label renders its text whole through SDL2_ttf from its next
    // change on: for comparing the two, or ruling the cache out when a font looks wrong.
    static void setGlyphCacheEnabled(bool enabled);
    // Off by default. On, text that can be is drawn from the shared glyph sheet (see above); takes
    // effect at once.
    void setSharesGlyphSheet(bool share);
    // Whether the text on show is drawn as quads from the shared glyph sheet.
    bool isDrawnFromGlyphSheet() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    void render();
    bool renderText(Image& image);
    // Lays the text out as quads over the glyph sheet; false when it cannot be (see above).
    bool placeOnSheet();
    void drawFromSheet(Renderer& renderer, const AffineTransform& worldTransform);
    GlyphCache* face();

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 12.0f;
    TextHAlignment m_alignment = TextHAlignment::Center;
    Color4B m_textColor{255, 255, 255, 255};
    bool m_shadow = false;
    Color4B m_shadowColor{0, 0, 0, 128};
    Size m_shadowOffset{2.0f, -2.0f};
    int m_shadowBlur = 0;

    RefPtr<Texture2D> m_texture;
    // Where the texture's lower-left corner sits in node space (negative with a shadow that
    // reaches left of or below the text).
    Vec2 m_textureOrigin;
    unsigned m_renderCount = 0;
    // The face of the current font file and size, looked up on the first render after either
    // changes (the lookup builds a key string).
    GlyphCache* m_face = nullptr;
    bool m_fromGlyphCache = false;

    // Drawing from the shared glyph sheet: wanted, the sheet in use (null when not drawn from it)
    // and one quad a glyph in node space.
    bool m_sharesGlyphSheet = false;
    RefPtr<Texture2D> m_sheet;
    std::vector<Quad> m_sheetQuads;
};

} // namespace engine
