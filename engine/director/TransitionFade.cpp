#include "engine/director/TransitionFade.h"

#include "engine/scene/ColorRect.h"

#include <cmath>

namespace engine
{

TransitionFade* TransitionFade::create(float durationSeconds, Scene* incoming, const Color3B& color)
{
    return makeAutoreleased<TransitionFade>(durationSeconds, incoming, color);
}

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool TransitionFade::init()
{
    return false;
}

bool TransitionFade::init(float durationSeconds, Scene* incoming, const Color3B& color)
{
    if (!TransitionScene::init(durationSeconds, incoming))
    {
        return false;
    }
    m_cover = ColorRect::create(color, 0, getContentSize());
    addChild(m_cover);
    return true;
}

uint8_t TransitionFade::getCoverOpacity() const
{
    return m_cover->getOpacity();
}

// The two halves meet at full colour, so neither scene shows at half time.
void TransitionFade::applyProgress(float t)
{
    const bool secondHalf = t >= 0.5f;
    const float cover = secondHalf ? (1.0f - t) * 2.0f : t * 2.0f;
    m_cover->setOpacity(static_cast<uint8_t>(std::lround(cover * 255.0f)));
    if (getOutScene())
    {
        getOutScene()->setVisible(!secondHalf);
    }
    getInScene()->setVisible(secondHalf);
}

} // namespace engine
