#pragma once

namespace engine
{

// The engine's process-wide services, made in the order of their layers and ended in reverse:
// the notification centre, the file utilities, the settings store, the audio engine, the shader
// and texture caches, the sprite-frame cache, and last the Director, whose scenes use them all.
// The host starts them before it sets the file roots and launches the game, and stops them
// before its GL context and SDL go, so every texture, program and sound is released while what
// made it still exists. Tests and benchmarks do the same around their programs.
//
// A second `start` keeps the services alive (each says so in the log); `stop` ends only what is
// alive, so stopping twice, or without a start, does nothing more. Main thread only.
class EngineServices
{
public:
    static void start();
    static void stop();
};

} // namespace engine
