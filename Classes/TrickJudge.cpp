#include "Classes/TrickJudge.h"

#include "Classes/MainScene.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
// Flip windows and wheelie/stoppie angles, whole degrees.
constexpr int kFlipLow = 356;
constexpr int kFlipHigh = 358;
constexpr int kTrickSampleAngle = 30;
constexpr int kTrickLandHigh = 27;
constexpr int kTrickLandLow = 1;
// Samples kept before the lists must grow: a wheelie of a whole minute at 60 frames a second.
constexpr size_t kTrickSampleReserve = 3600;
} // namespace

void TrickJudge::reserve(const Samples& samples)
{
    samples.wheeliepoints.reserve(kTrickSampleReserve);
    samples.stoppiepoints.reserve(kTrickSampleReserve);
}

int TrickJudge::chassisDegrees(const b2Body& chassis)
{
    return static_cast<int>(std::fmod(turnedDegrees(chassis), 360.0));
}

double TrickJudge::turnedDegrees(const b2Body& chassis)
{
    // Truncated in double, so a body that has spun without bound cannot overflow the int.
    const float degrees = chassis.GetAngle() * MainScene::kDegreesPerRadian;
    return std::trunc(static_cast<double>(degrees));
}

namespace
{

// Whether some whole degree d in [from, to] (either order, unbounded) has d modulo 360 in the
// back-flip window, 356 … 358. Only non-negative degrees can: the modulo keeps the sign.
bool passesBackWindow(double from, double to)
{
    const double low = std::max(std::min(from, to), 0.0);
    const double high = std::max(from, to);
    if (low > high)
    {
        return false;
    }
    // The first window that ends at or after `low`, and where the range enters it.
    const double turn = std::ceil((low - kFlipHigh) / 360.0) * 360.0;
    const double entry = std::max(turn + kFlipLow, low);
    return entry <= high && entry <= turn + kFlipHigh;
}

// The same for the front-flip window, −358 … −356: the back window of the mirrored range.
bool passesFrontWindow(double from, double to)
{
    return passesBackWindow(-from, -to);
}

} // namespace

std::optional<TrickJudge::Event> TrickJudge::countFlips(b2Body& chassis)
{
    // The first airborne frame of a jump has nothing before it: only its own angle is judged.
    double now = turnedDegrees(chassis);
    const double before = m_lastAirborneDegrees.value_or(now);
    std::optional<Event> flip;
    if (passesBackWindow(before, now))
    {
        flip = Event{Event::Kind::BackFlip};
    }
    else if (passesFrontWindow(before, now))
    {
        flip = Event{Event::Kind::FrontFlip};
    }
    if (flip)
    {
        chassis.SetTransform(chassis.GetPosition(), 0.0f);
        now = turnedDegrees(chassis);
    }
    m_lastAirborneDegrees = now;
    return flip;
}

std::optional<TrickJudge::Event> TrickJudge::finish(Event::Kind kind, std::vector<b2Vec2>& points)
{
    if (points.empty())
    {
        return std::nullopt;
    }
    Event event{kind};
    event.points = static_cast<int>(points.back().x - points.front().x);
    event.counts = event.points >= MainScene::kWheelieMinPoints;
    points.clear();
    return event;
}

TrickJudge::Events TrickJudge::judge(b2Body& chassis, const b2Vec2& back, const Frame& frame, const Samples& samples)
{
    Events events;
    if (frame.frontoffroad && !frame.backonroad)
    {
        if (std::optional<Event> flip = countFlips(chassis))
        {
            events.push_back(*flip);
        }
    }
    else
    {
        m_lastAirborneDegrees.reset();
    }
    const b2Vec2 sample = MainScene::kPointsPerMetre * back;

    const int a = chassisDegrees(chassis);
    if (frame.frontoffroad)
    {
        if (a > kTrickSampleAngle)
        {
            samples.wheeliepoints.push_back(sample);
        }
    }
    else if (a >= kTrickLandLow && a <= kTrickLandHigh)
    {
        if (std::optional<Event> wheelie = finish(Event::Kind::Wheelie, samples.wheeliepoints))
        {
            events.push_back(*wheelie);
        }
    }

    if (!frame.backonroad)
    {
        if (a < -kTrickSampleAngle)
        {
            samples.stoppiepoints.push_back(sample);
        }
    }
    else if (a >= -kTrickLandHigh && a <= -kTrickLandLow)
    {
        if (std::optional<Event> stoppie = finish(Event::Kind::Stoppie, samples.stoppiepoints))
        {
            engine::log("distancecoveredstopy %d ", stoppie->points / 10);
            events.push_back(*stoppie);
        }
    }

    if (frame.rooftouched)
    {
        events.push_back(Event{Event::Kind::RoofTouch});
    }
    return events;
}
