/*
 * Fixes the end opacity of a FadeTo at 0, so a clone needs only the duration.
 */
#include "engine/scene/FadeOut.h"

namespace engine
{

FadeOut* FadeOut::create(float durationSeconds)
{
    return makeAutoreleased<FadeOut>(durationSeconds, uint8_t{0});
}

FadeOut* FadeOut::clone() const
{
    return create(getDuration());
}

} // namespace engine
