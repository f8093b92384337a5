#pragma once

#include <box2d/box2d.h>

#include <optional>
#include <vector>

// Judges the ride's tricks once a frame from the chassis angle and which tyres are on the road:
// back and front flips while both wheels are off the road, wheelies while the front wheel is up
// and stoppies while the back wheel is up. A wheelie or stoppie counts when the rider's back has
// gone at least MainScene::kWheelieMinPoints between its first and last sample.
//
// The judge counts nothing itself: each frame it answers with the events it saw, and the ride
// counts them into its statistics (and the HUD, the callouts and the sounds answer them). The
// samples of a wheelie or stoppie under way are the ride's own lists, handed in with each frame.
// Owned by the ride it judges. Main thread only.
class TrickJudge
{
public:
    // What the judge saw in one frame.
    struct Event
    {
        enum class Kind
        {
            BackFlip,
            FrontFlip,
            // A wheelie or stoppie finished: `points` is its length, `counts` whether it was long
            // enough to count.
            Wheelie,
            Stoppie,
            RoofTouch,
        };
        Kind kind = Kind::BackFlip;
        int points = 0;
        bool counts = true;
    };
    using Events = std::vector<Event>;

    // The ride's state the judge reads in a frame.
    struct Frame
    {
        bool frontoffroad = false;
        bool backonroad = false;
        // A tyre touched the roof since the last frame.
        bool rooftouched = false;
    };

    // The samples of the wheelie and the stoppie under way, in points.
    struct Samples
    {
        std::vector<b2Vec2>& wheeliepoints;
        std::vector<b2Vec2>& stoppiepoints;
    };

    // Room for a wheelie of a whole minute in each list, so judging never allocates mid-ride.
    static void reserve(const Samples& samples);

    // The chassis angle in whole degrees, −359..359 (truncated, then modulo 360 with its sign).
    static int chassisDegrees(const b2Body& chassis);

    // Flip counting; called while both wheels are off the road. A flip counts when the truncated
    // angle reaches the window (356 … 358, or −358 … −356) in this frame or went through it since
    // the previous airborne frame: at a full lean the chassis turns nearly 5° a frame, so a window
    // three degrees wide is often stepped over between two samples. A counted flip turns the
    // chassis back to 0 so that the next one is counted from upright.
    std::optional<Event> countFlips(b2Body& chassis);

    // One frame's judging. `back` is the rider's back in world metres (the course's coordinates,
    // not Box2D's, whose origin moves); its position in points is sampled.
    Events judge(b2Body& chassis, const b2Vec2& back, const Frame& frame, const Samples& samples);

private:
    // The chassis' unbounded angle in whole degrees (truncated, not taken modulo 360).
    static double turnedDegrees(const b2Body& chassis);
    // A finished run of samples as an event, or none when there were none; clears the samples.
    static std::optional<Event> finish(Event::Kind kind, std::vector<b2Vec2>& points);

    // The turned degrees at the end of the previous frame's flip counting, while that frame was
    // airborne; none after a frame on the road, so a flip is only seen within one jump.
    std::optional<double> m_lastAirborneDegrees;
};
