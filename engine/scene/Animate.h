#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Animation.h"

namespace engine
{

class Sprite;

// Plays an Animation on a sprite: frame i of n is shown from i / n of the duration on, so each
// frame stays for the animation's delay and the last one is showing when the action ends. Run
// it inside a repeat-forever for a looping animation. On a target that is not a Sprite it does
// nothing (and says so once in the log).
class Animate : public ActionInterval
{
public:
    // nullptr for a null animation.
    static Animate* create(Animation* animation);

    // Public so that `makeAutoreleased` can build it; use `create`.
    Animate() = default;
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

private:
    RefPtr<Animation> m_animation;
    Sprite* m_sprite = nullptr;
    int m_currentFrame = -1;
};

} // namespace engine
