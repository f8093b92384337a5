#pragma once

namespace host
{

// The desktop has a keyboard that rides the bike, which a phone does not: on every launch the
// host tells the game which keys brake, ride and lean, through the game's settings (the game
// names them in its first ride's tutorial and knows nothing of the host). Written before the
// game starts, so the first ride already finds them.
namespace KeyboardLegend
{

void tellTheGame();

} // namespace KeyboardLegend

} // namespace host
