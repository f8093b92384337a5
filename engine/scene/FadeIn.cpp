/*
 * Fixes the end opacity of a FadeTo at 255, so a clone needs only the duration.
 */
#include "engine/scene/FadeIn.h"

namespace engine
{

FadeIn* FadeIn::create(float durationSeconds)
{
    return makeAutoreleased<FadeIn>(durationSeconds, uint8_t{255});
}

FadeIn* FadeIn::clone() const
{
    return create(getDuration());
}

} // namespace engine
