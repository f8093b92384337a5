/*
 * Passes its duration on to the interval base and overrides no update, since waiting changes
 * nothing on the node.
 */
#include "engine/scene/DelayTime.h"

namespace engine
{

DelayTime* DelayTime::create(float durationSeconds)
{
    return makeAutoreleased<DelayTime>(durationSeconds);
}

bool DelayTime::init(float durationSeconds)
{
    return ActionInterval::init(durationSeconds);
}

DelayTime* DelayTime::clone() const
{
    return create(getDuration());
}

} // namespace engine
