#pragma once

#include <box2d/box2d.h>

#include <optional>
#include <vector>

// Judges the ride's tricks once a frame from the chassis angle and which tyres are on the road:
// back and front flips while both wheels are off the road, wheelies while the front wheel is up
// and stoppies while the back wheel is up. A wheelie or stoppie counts when the rider's back has
// gone at least MainScene::kWheelieMinPoints between its first and last sample.
//
// The counters and the sample lists are the ride's own members (the tests, the HUD and the end of
// the ride read them there under their own names); the judge is handed references to them when
// the ride is built and writes nothing else but the best wheelie ("wwd"). Owned by the ride it
// judges, which outlives it. Main thread only.
class TrickJudge
{
public:
    // The ride's members the judge counts into; every reference must outlive the judge.
    struct Tally
    {
        int& backflips;
        int& frontflips;
        int& wheelies;
        int& wheeliedistance;
        int& stoppies;
        int& stoppiedistance;
        std::vector<b2Vec2>& wheeliepoints;
        std::vector<b2Vec2>& stoppiepoints;
    };

    explicit TrickJudge(const Tally& tally);

    // The chassis angle in whole degrees, −359..359 (truncated, then modulo 360 with its sign).
    static int chassisDegrees(const b2Body& chassis);

    // Flip counting; called while both wheels are off the road. A flip counts when the truncated
    // angle reaches the window (356 … 358, or −358 … −356) in this frame or went through it since
    // the previous airborne frame: at a full lean the chassis turns nearly 5° a frame, so a window
    // three degrees wide is often stepped over between two samples. A counted flip turns the
    // chassis back to 0 so that the next one is counted from upright.
    void countFlips(b2Body& chassis);

    // One frame's judging. `back` is the rider's back in world metres; its position in points is
    // sampled.
    void judge(b2Body& chassis, const b2Vec2& back, bool frontoffroad, bool backonroad);

private:
    // The chassis' unbounded angle in whole degrees (truncated, not taken modulo 360).
    static double turnedDegrees(const b2Body& chassis);

    Tally m_tally;
    // The turned degrees at the end of the previous frame's flip counting, while that frame was
    // airborne; none after a frame on the road, so a flip is only seen within one jump.
    std::optional<double> m_lastAirborneDegrees;
};
