#pragma once

#include "engine/base/Color.h"
#include "engine/director/TransitionScene.h"

namespace engine
{

class ColorRect;

// Fades the outgoing scene to a colour (black unless told otherwise) over the first half of the
// duration, then the incoming scene in from it over the second half.
class TransitionFade : public TransitionScene
{
public:
    static TransitionFade* create(float durationSeconds, Scene* incoming, const Color3B& color = {0, 0, 0});
    bool init() override;
    bool init(float durationSeconds, Scene* incoming, const Color3B& color);

    // The colour's opacity now (0-255): rises to 255 at half time, back to 0 at the end.
    uint8_t getCoverOpacity() const;

protected:
    void applyProgress(float t) override;

private:
    ColorRect* m_cover = nullptr;
};

} // namespace engine
