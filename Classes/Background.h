#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include "engine/render/Quad.h"

#include <vector>

// The scenery behind a ride: a fixed sky and three rows of three tiles that scroll left at half,
// three quarters and the whole of the camera's movement, which gives the ride depth. The first
// layer of the ride scene; it does not move with the camera, the ride tells it each frame how
// far the view moved (`bg_update`).
//
// Tiles are recycled, never made or freed while scrolling: a tile wholly off the left edge is
// moved to the right end of its row. A row covers the screen when its picture is at least half
// the visible width wide.
//
// The rows' pictures are trimmed to the pieces of them that can show (see the atlas), some
// wholly opaque: the sky and the far and middle rows are each queued as two batches, their
// opaque pieces drawn without blending and then the rest, so that a software rasterizer drops
// what the opaque parts hide. The
// layer's children are the sky and the tiles only; it draws them itself. Main thread only.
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
    // Adds a tile's pieces to the batches being gathered, its opaque ones to the opaque batch
    // when `opaqueBatch` (or draws it as it is when it cannot be gathered).
    void gatherTile(engine::Renderer& renderer, const engine::AffineTransform& worldTransform, engine::Sprite* tile,
                    bool opaqueBatch);
    // Queues the gathered batches: the opaque pieces, then the rest.
    void queueGathered(engine::Renderer& renderer);

    // The pieces gathered for the next two batches, of one atlas, blend function and global
    // z-order; the vectors are kept from frame to frame.
    std::vector<engine::Quad> m_opaque;
    std::vector<engine::Quad> m_translucent;
    const engine::Texture2D* m_atlas = nullptr;
    engine::BlendFunc m_blend;
    float m_globalZ = 0.0f;
};
