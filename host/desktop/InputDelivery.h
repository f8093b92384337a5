#pragma once

namespace host
{

class InputMapper;

// Hands the game what the mapper gathered since the last frame, as a phone's system would: each
// finger's phase, the back key pressed and released, and the host's own pause key. Both hosts,
// the desktop's and the browser's, deliver their input through it.
void deliverInput(InputMapper& input);

// Hands the game the phone's tilt for this frame: `tiltX` in g along the screen's x axis (clamped
// to ±1 g), the rest of 1 g along the screen's normal. A phone reports it every frame whether or
// not it moved, and the game relies on that, so both hosts call it once a frame.
void deliverTilt(float tiltX);

} // namespace host
