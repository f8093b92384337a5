#pragma once

#include "Classes/BackgroundCover.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layer.h"

#include "engine/base/Rect.h"
#include "engine/render/Quad.h"

#include <vector>

class Hill;

// The scenery behind a ride: a fixed sky and three rows of three tiles that scroll left at half,
// three quarters and the whole of the camera's movement, which gives the ride depth. The first
// layer of the ride scene; it does not move with the camera, the ride tells it each frame how
// far the view moved (`bg_update`).
//
// Tiles are recycled, never made or freed while scrolling: a tile wholly off the left edge is
// moved to the right end of its row. A row covers the screen when its picture is at least half
// the visible width wide.
//
// The rows' pictures are trimmed to the pieces of them that can show (see the atlas), some of them
// wholly opaque. What such a piece covers of the rows behind it and of the sky never shows, so it
// is left out: the layer cuts the quads of the farther rows and of the sky round the opaque
// pieces in front of them, and a software rasterizer never shades those pixels. The picture is
// the same. So is what the terrain's opaque bands paint over afterwards (the ground band over the
// bottom of the screen, the roof band over its top), once the ride has named its terrain
// (`setTerrain`): the rows are cut short there (the sky shows only in the cave between the rows'
// floors and roofs, so it is left whole). A cut moves a quad's edge, and with it the rounding of
// the texture coordinates the rasterizer interpolates over the rest of it: a pixel of the part
// kept may come out one level (of 255) off in a channel. The layer's children are the sky and
// the tiles only, and it draws them itself (when a picture is missing from the atlas it draws
// them one by one, as they are). Main thread only.
class Background : public engine::Layer
{
public:
    static Background* create();
    ~Background() override;
    bool init() override;

    // Builds the sky and the three rows.
    void setbackground();
    // `d`: the camera's horizontal movement this frame, points. The rows always scroll left:
    // a camera moving backwards scrolls them as far as one moving forwards.
    void bg_update(float d);
    // Places `next` right after `previous`, at the same height.
    void setbgPosition(engine::Sprite* previous, engine::Sprite* next);
    // The ride's terrain, drawn after this layer (null: none). What its bands are sure to paint
    // over is left out of the rows, in frames where the terrain is in the same scene,
    // shown, drawn later than this layer, and its band textures are wholly opaque. Kept
    // (retained) until replaced.
    void setTerrain(Hill* terrain);

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform) override;

    static constexpr int kTilesPerRow = 3;
    static constexpr int kZOrder = -2;

    engine::RefPtr<engine::Sprite> skySprite;
    // Each row ordered left to right.
    std::vector<engine::RefPtr<engine::Sprite>> farRow;
    std::vector<engine::RefPtr<engine::Sprite>> middleRow;
    std::vector<engine::RefPtr<engine::Sprite>> nearRow;

private:
    engine::Sprite* addPicture(const char* file);
    void scrollRow(std::vector<engine::RefPtr<engine::Sprite>>& row, float share);
    // True when every tile is a trimmed picture of one atlas and the layer is neither turned nor
    // scaled: then what the opaque pieces hide can be left out.
    bool canLeaveOutHidden(const engine::AffineTransform& worldTransform) const;
    // Appends to `out` the parts of `quad` (an upright rectangle) that no occluder covers.
    void appendUncovered(const engine::Quad& quad, std::vector<engine::Quad>& out);
    // Fills `m_cover` with the terrain's bands for a frame drawn with `worldTransform`, over x
    // in [left, right]; leaves it empty when they may not be relied on.
    void coverWithTerrain(const engine::AffineTransform& worldTransform, float left, float right);

    // Frame by frame storage, kept: the occluders (opaque pieces of the nearer rows, on screen),
    // each row's pieces as built and as left after cutting, the sky's parts, and the cutting's
    // work list.
    std::vector<engine::Rect> m_occluders;
    std::vector<engine::Quad> m_pieces;
    std::vector<bool> m_hides;
    std::vector<engine::Quad> m_rowQuads[3];
    std::vector<engine::Quad> m_skyQuads;
    std::vector<engine::Quad> m_work;
    engine::RefPtr<Hill> m_terrain;
    BackgroundCover m_cover;
};
