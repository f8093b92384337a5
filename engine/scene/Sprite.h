#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Quad.h"

#include <vector>
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine
{

class SpriteFrame;

// A node that shows a rectangle of a texture, tinted by its displayed colour and opacity. Its
// content size is the rectangle's size; the anchor point starts at the centre. Consecutive
// sprites with the same texture and blend function are drawn in one call by the renderer; a
// picture packed in an atlas counts as the atlas there, so the pictures of one atlas batch. A
// sprite wholly outside the render target is not queued at all.
//
// Pictures by name come from the sprite-frame cache first (a packed picture), then from the
// texture cache (the picture's own file).
//
// The texture rectangle is in the texture's pixels with (0, 0) at the top-left corner of the
// picture. A picture drawn into a render texture comes out upside down in it (GL's rows run
// bottom-up), so a sprite showing a render texture is flipped vertically to be the right way up.
//
// A sprite without a texture is valid (its content size is whatever was set) and draws nothing.
class Sprite : public Node
{
public:
    static Sprite* create();
    // nullptr when the file cannot be loaded (the texture cache logs why).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // The whole texture, or `rect` of it; nullptr for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // The whole of `texture` (content size follows); nullptr clears it.
    void setTexture(Texture2D* texture);
    // nullptr when the file cannot be loaded: the sprite then keeps what it had.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const;
    // A rectangle of the current texture; sets the content size to its size.
    void setTextureRect(const Rect& rect);
    void setSpriteFrame(SpriteFrame* frame);
    // True when the sprite shows this frame's texture and rectangle.
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const;
    void setFlippedY(bool flipped);
    bool isFlippedY() const;

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

    // The quad `draw` would queue for this transform (benchmarks, and nodes that batch sprites).
    // A trimmed picture (see Texture2D) is drawn piece by piece instead; for it the quad covers
    // the sprite but its texture coordinates show nothing meaningful.
    Quad makeQuad(const AffineTransform& worldTransform) const;
    // For a trimmed picture (see Texture2D): appends a quad for each of its pieces that the
    // texture rectangle shows and that reaches into the renderer's target, placed by
    // `worldTransform`, and for each whether it hides what lies behind it (a wholly opaque piece
    // of a sprite that blends as pictures do, at full opacity). The scenery's rows use it to
    // leave out what their opaque parts cover.
    void appendPieceQuads(const Renderer& renderer, const AffineTransform& worldTransform, std::vector<Quad>& quads,
                          std::vector<bool>& hides) const;

private:
    // Texture coordinates and colour of a quad whose corners are placed.
    void paintQuad(Quad& quad) const;
    // Queues one quad for each piece of a trimmed picture that the texture rectangle shows.
    void drawPieces(Renderer& renderer, const AffineTransform& worldTransform) const;

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
};

} // namespace engine
