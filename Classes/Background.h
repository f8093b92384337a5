#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layer.h"

#include <vector>

// The scenery behind a ride: a fixed sky and three rows of three tiles that scroll left at half,
// three quarters and the whole of the camera's movement, which gives the ride depth. The first
// layer of the ride scene; it does not move with the camera, the ride tells it each frame how
// far the view moved (`bg_update`).
//
// Tiles are recycled, never made or freed while scrolling: a tile wholly off the left edge is
// moved to the right end of its row. A row covers the screen when its picture is at least half
// the visible width wide. Main thread only.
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
};
