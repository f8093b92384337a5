#pragma once

namespace engine
{

// One reading of the device's accelerometer, in g (1.0 is the pull of gravity), in the frame
// of the screen held in landscape: x to the right, y up, z out of the screen. `timestamp` is in
// seconds on the host's clock.
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

} // namespace engine
