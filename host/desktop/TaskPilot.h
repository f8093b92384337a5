#pragma once

#include <cstdint>

#include "host/desktop/CircuitReader.h"
#include "host/desktop/RideGoals.h"

namespace host
{

class Autopilot;
class InputMapper;

// The task bot: plays the game's whole circuit for the player's tasks, as a player would, until
// every level is done. It reads the current level's three tasks from the saved progress, plans
// the next ride with the TaskPlanner, and goes round by taps on the screens' buttons: play on the
// main menu, begin on the bike selection (the first bike), in the store the helmets, slow motions
// and coin doubler the tasks need (bought with the player's own coins), then begin. In the ride
// it hands the ride's goals to the Autopilot, which rides for them (slow motions included, by
// the HUD's button). After the ride the Autopilot presses the levels screen's
// continue; on the results screen the bot presses replay, back to the store and the next ride.
//
// When the levels screen shows the last level completed ("You Completed All Levels"), or shows
// that there are no levels left, the bot is done: it takes the Autopilot off and leaves the game
// on that screen.
//
// Its taps use the Autopilot's finger; every tap waits for the screen's opening moves to end
// and is repeated after a while if the screen does not change (a tap can fall in a moment the
// button does not take it). Main thread only; once a frame, before the Autopilot's update.
class TaskPilot
{
public:
    TaskPilot(InputMapper& input, Autopilot& autopilot);

    // On: takes over from the screen that is up (the Autopilot goes on with it); off: stops
    // tapping and gives the Autopilot back its plain ride.
    void setEnabled(bool on);
    bool isEnabled() const;
    // Every level done; the bot has stopped.
    bool isFinished() const;
    // Rides started while on.
    int ridesStarted() const;

    void update();

    // Frames a screen shows before the first tap (its buttons slide into place), and between
    // taps when the screen stays.
    static constexpr uint64_t kSettleFrames = 60;
    static constexpr uint64_t kRetryFrames = 120;
    // Frames between two purchases in the store (each shows its new count first).
    static constexpr uint64_t kStoreTapFrames = 20;
    // Frames of a ride (five minutes) after which the bot stops working on the goals left and
    // ends the ride, as a player who sees no chance for them in this one would.
    static constexpr uint64_t kGiveUpFrames = 5 * 60 * 60;

private:
    void enter(CircuitReader::Screen screen);
    void startRide();
    void storeStep();
    void rideStep();
    void levelsStep();
    // Taps the node at the tag path when the screen has settled and the last tap is old enough.
    void tapWhenDue(const std::vector<int>& tags, uint64_t interval);
    void tap(engine::Vec2 point);

    InputMapper& m_input;
    Autopilot& m_autopilot;
    bool m_enabled = false;
    bool m_finished = false;
    int m_rides = 0;
    CircuitReader::Screen m_screen = CircuitReader::Screen::Other;
    // Frames on the current screen, and the frame of the last tap on it.
    uint64_t m_frames = 0;
    uint64_t m_lastTap = 0;
    bool m_tapped = false;
    // The store: what the player is to hold when the purchases are made.
    TaskPlanner::Player m_storeTarget;
    // The ride's goals.
    RideGoals m_goals;
};

} // namespace host
