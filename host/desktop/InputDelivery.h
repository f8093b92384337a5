#pragma once

namespace host
{

class InputMapper;

// Hands the game what the mapper gathered since the last frame, as a phone's system would: each
// finger's phase, the back key pressed and released, and the host's own pause key. Both hosts,
// the desktop's and the browser's, deliver their input through it.
void deliverInput(InputMapper& input);

} // namespace host
