#pragma once

// The engine's voice: the ride plays its idle or run loop through here, and every frame the run
// loop's pitch follows the back wheel, from kLowPitch with the wheel still to kHighPitch at the
// bike's top wheel speed, so the engine revs up off the line, winds down when the wheel slows and
// screams when it spins free in the air. The idle loop, played whenever the throttle is let go,
// stays at its own pitch. The pitch is set again only when it moves most of a kPitchStep away,
// so the sound log holds the engine's changes, not a call a frame. Main thread only.
class EngineSound
{
public:
    // Stops every effect and loops `file`, as the ride always has; `running` for the run loop.
    void play(const char* file, bool running);
    // One frame: the back wheel's spin (rad/s, either sign) against the bike's top wheel speed.
    void follow(float wheelSpeed, float topWheelSpeed);

    // The run loop's pitch for that share of the top speed (0..1, clamped), in whole steps.
    static float pitchFor(float share);

    static constexpr float kLowPitch = 0.7f;
    static constexpr float kHighPitch = 1.5f;
    static constexpr float kPitchStep = 0.05f;
    // How far (in steps) the wheel's own pitch must be from the one set before it is set again.
    static constexpr float kHysteresis = 0.75f;

private:
    unsigned m_loop = 0;
    bool m_running = false;
    float m_pitch = 1.0f;
};
