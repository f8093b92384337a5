#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine
{

// A frame animation's data: the frames in order and how long each is shown (scaled seconds).
// Played on a sprite by an Animate action; one Animation may be shared by several of them.
class Animation : public Ref
{
public:
    // Null frames are skipped. A negative or non-finite delay counts as 0.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds);
    static Animation* create();

    bool init();
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds);

    void addSpriteFrame(SpriteFrame* frame);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const;
    void setDelayPerUnit(float delaySeconds);
    // Frames × delay.
    float getDuration() const;

private:
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delaySeconds = 0.0f;
};

} // namespace engine
