#include "Classes/TrickJudge.h"

#include "Classes/MainScene.h"
#include "Classes/SavedKeys.h"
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

TrickJudge::TrickJudge(const Tally& tally) : m_tally(tally)
{
    m_tally.wheeliepoints.reserve(kTrickSampleReserve);
    m_tally.stoppiepoints.reserve(kTrickSampleReserve);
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

void TrickJudge::countFlips(b2Body& chassis)
{
    // The first airborne frame of a jump has nothing before it: only its own angle is judged.
    double now = turnedDegrees(chassis);
    const double before = m_lastAirborneDegrees.value_or(now);
    if (passesBackWindow(before, now))
    {
        ++m_tally.backflips;
        chassis.SetTransform(chassis.GetPosition(), 0.0f);
        now = turnedDegrees(chassis);
    }
    else if (passesFrontWindow(before, now))
    {
        ++m_tally.frontflips;
        chassis.SetTransform(chassis.GetPosition(), 0.0f);
        now = turnedDegrees(chassis);
    }
    m_lastAirborneDegrees = now;
}

void TrickJudge::judge(b2Body& chassis, const b2Vec2& back, bool frontoffroad, bool backonroad)
{
    if (frontoffroad && !backonroad)
    {
        countFlips(chassis);
    }
    else
    {
        m_lastAirborneDegrees.reset();
    }
    const b2Vec2 sample = MainScene::kPointsPerMetre * back;

    const int a = chassisDegrees(chassis);
    std::vector<b2Vec2>& wheeliepoints = m_tally.wheeliepoints;
    if (frontoffroad)
    {
        if (a > kTrickSampleAngle)
        {
            wheeliepoints.push_back(sample);
        }
    }
    else if (a >= kTrickLandLow && a <= kTrickLandHigh && !wheeliepoints.empty())
    {
        m_tally.wheeliedistance = static_cast<int>(wheeliepoints.back().x - wheeliepoints.front().x);
        if (m_tally.wheeliedistance >= MainScene::kWheelieMinPoints)
        {
            ++m_tally.wheelies;
            SavedKeys::set(SavedKeys::wwd, m_tally.wheeliedistance / 10);
        }
        wheeliepoints.clear();
    }

    std::vector<b2Vec2>& stoppiepoints = m_tally.stoppiepoints;
    if (!backonroad)
    {
        if (a < -kTrickSampleAngle)
        {
            stoppiepoints.push_back(sample);
        }
    }
    else if (a >= -kTrickLandHigh && a <= -kTrickLandLow && !stoppiepoints.empty())
    {
        m_tally.stoppiedistance = static_cast<int>(stoppiepoints.back().x - stoppiepoints.front().x);
        engine::log("distancecoveredstopy %d ", m_tally.stoppiedistance / 10);
        if (m_tally.stoppiedistance >= MainScene::kWheelieMinPoints)
        {
            ++m_tally.stoppies;
        }
        stoppiepoints.clear();
    }
}
