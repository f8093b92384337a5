#include "host/desktop/TaskPilot.h"

#include "engine/base/Log.h"
#include "host/desktop/Autopilot.h"
#include "host/desktop/InputMapper.h"

namespace host
{

namespace
{

using Screen = CircuitReader::Screen;

// Tag paths of the buttons the bot presses, as the screens' layouts and menus tag them.
const std::vector<int> kPlayButton = {4, 7};
const std::vector<int> kBeginBike = {2};
const std::vector<int> kStoreBegin = {20};
const std::vector<int> kStoreDoubler = {21};
const std::vector<int> kStoreHelmet = {22};
const std::vector<int> kStoreSlowMotion = {23};
const std::vector<int> kResultsReplay = {76};

void logGoals(int ride, int level, const RideGoals& g)
{
    engine::log("taskpilot: ride %d on level %d: back flips %d, front flips %d, wheelies %d (longest %d), "
                "stoppies %d, roof %d, helmets %d, slow motions %d, distance %d..%d, end by %s%s",
                ride, level, g.backFlips, g.frontFlips, g.wheelies, g.longestWheelie, g.stoppies, g.roofTouches,
                g.helmetsToUse, g.slowMotions, g.minDistance, g.maxDistance,
                g.endByCrash     ? "a crash"
                : g.endByMonster ? "the monster"
                                 : "whatever comes",
                g.avoidMonster ? ", never the monster" : "");
}

} // namespace

TaskPilot::TaskPilot(InputMapper& input, Autopilot& autopilot) : m_input(input), m_autopilot(autopilot) {}

void TaskPilot::setEnabled(bool on)
{
    if (on && !m_enabled)
    {
        // Whatever screen is up counts as just entered, so the bot takes it from there.
        m_screen = Screen::Other;
        m_finished = false;
        m_autopilot.setEnabled(true);
    }
    if (!on && m_enabled)
    {
        m_autopilot.setGoals(RideGoals{});
    }
    m_enabled = on;
}

bool TaskPilot::isEnabled() const
{
    return m_enabled;
}

bool TaskPilot::isFinished() const
{
    return m_finished;
}

int TaskPilot::ridesStarted() const
{
    return m_rides;
}

void TaskPilot::update()
{
    if (!m_enabled || m_finished)
    {
        return;
    }
    const Screen screen = CircuitReader::runningScreen();
    if (screen != m_screen)
    {
        enter(screen);
    }
    else
    {
        ++m_frames;
    }
    switch (screen)
    {
    case Screen::MainMenu:
        tapWhenDue(kPlayButton, kRetryFrames);
        break;
    case Screen::BikeSelection:
        // The page shown first is the first bike's, which every player has.
        tapWhenDue(kBeginBike, kRetryFrames);
        break;
    case Screen::Store:
        storeStep();
        break;
    case Screen::Ride:
        rideStep();
        break;
    case Screen::Levels:
        levelsStep();
        break;
    case Screen::Results:
        if (CircuitReader::resultsButtonsReady())
        {
            tapWhenDue(kResultsReplay, kRetryFrames);
        }
        break;
    case Screen::Other:
        break;
    }
}

void TaskPilot::enter(Screen screen)
{
    m_screen = screen;
    m_frames = 0;
    m_tapped = false;
    if (screen == Screen::Store)
    {
        const CircuitReader::Progress progress = CircuitReader::readProgress();
        const TaskPlanner::Plan plan = TaskPlanner::plan(progress.tasks, progress.player);
        m_storeTarget = progress.player;
        m_storeTarget.helmets += plan.buy.helmets;
        m_storeTarget.slowMotions += plan.buy.slowMotions;
        m_storeTarget.doubler += plan.buy.doublers;
    }
    if (screen == Screen::Ride)
    {
        startRide();
    }
}

void TaskPilot::startRide()
{
    // The goals follow what the player holds now: the helmets and slow motions the store sold.
    const CircuitReader::Progress progress = CircuitReader::readProgress();
    m_goals = TaskPlanner::plan(progress.tasks, progress.player).goals;
    ++m_rides;
    logGoals(m_rides, progress.level, m_goals);
    m_autopilot.setGoals(m_goals);
    m_autopilot.setEnabled(true);
}

void TaskPilot::storeStep()
{
    if (m_frames < kSettleFrames)
    {
        return;
    }
    const TaskPlanner::Player now = CircuitReader::readProgress().player;
    if (now.helmets < m_storeTarget.helmets && now.coins >= TaskPlanner::kHelmetPrice)
    {
        tapWhenDue(kStoreHelmet, kStoreTapFrames);
    }
    else if (now.slowMotions < m_storeTarget.slowMotions && now.coins >= TaskPlanner::kSlowMotionPrice)
    {
        tapWhenDue(kStoreSlowMotion, kStoreTapFrames);
    }
    else if (now.doubler < m_storeTarget.doubler &&
             now.coins >= TaskPlanner::doublerCost(now.doubler, 1))
    {
        tapWhenDue(kStoreDoubler, kStoreTapFrames);
    }
    else
    {
        tapWhenDue(kStoreBegin, kRetryFrames);
    }
}

void TaskPilot::rideStep()
{
    if (m_frames == kGiveUpFrames)
    {
        // What has not come by now is not coming in this ride: end it by a crash, the one
        // ending always at hand (a monster left far behind may never come), keeping what the
        // multi-run tasks and the coins have gained.
        RideGoals end;
        end.endByCrash = true;
        end.avoidMonster = m_goals.avoidMonster;
        engine::log("taskpilot: ride %d gives up its goals after %llu frames", m_rides,
                    static_cast<unsigned long long>(m_frames));
        m_autopilot.setGoals(end);
    }
}

void TaskPilot::levelsStep()
{
    // The level rises on this screen: at once for the last one, after the medal's animation for
    // the others. Either way the saved level says when none are left.
    const CircuitReader::Progress progress = CircuitReader::readProgress();
    if (progress.levelCount > 0 && progress.level >= progress.levelCount)
    {
        m_finished = true;
        engine::log("taskpilot: all %d levels done after %d rides", progress.levelCount, m_rides);
        m_autopilot.setGoals(RideGoals{});
        m_autopilot.setEnabled(false);
    }
}

void TaskPilot::tapWhenDue(const std::vector<int>& tags, uint64_t interval)
{
    if (m_frames < kSettleFrames || (m_tapped && m_frames - m_lastTap < interval))
    {
        return;
    }
    if (const auto point = CircuitReader::tagPoint(tags))
    {
        tap(*point);
    }
}

void TaskPilot::tap(engine::Vec2 point)
{
    m_input.injectTouch(InputMapper::Touch::Phase::Began, InputMapper::kAutopilotFingerId, point);
    m_input.injectTouch(InputMapper::Touch::Phase::Ended, InputMapper::kAutopilotFingerId, point);
    m_tapped = true;
    m_lastTap = m_frames;
}

} // namespace host
