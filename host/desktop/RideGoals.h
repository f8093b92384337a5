#pragma once

namespace host
{

// What the bot is to do in the ride it plays, besides staying alive: the tricks, contacts and way
// of ending that the player's current tasks ask for. The task bot fills it in from the level's
// tasks before each ride and hands it to the autopilot, which works towards every count during
// the ride, within a player's limits, and then ends the ride the way asked (or rides on as long
// as it can). All zero: ride as far as possible.
struct RideGoals
{
    int backFlips = 0;
    int frontFlips = 0;
    // Wheelies that count (at least 210 points of the back body's travel with the nose up).
    int wheelies = 0;
    // One counted wheelie at least this long, in the displayed units (tens of points); 0: none.
    int longestWheelie = 0;
    // Stoppies of the same length on the front wheel.
    int stoppies = 0;
    int roofTouches = 0;
    // Head strikes to spend helmets on (each spends one helmet the player holds).
    int helmetsToUse = 0;
    // Ride at least this far (displayed units) before ending the ride on purpose.
    int minDistance = 0;
    // End the ride no later than this distance (displayed units); negative: no limit.
    int maxDistance = -1;
    // Once the counts above are met: end by crashing into the ground, or by stopping until the
    // monster catches the rider. Neither: ride on as far as possible.
    bool endByCrash = false;
    bool endByMonster = false;
    // Never let the monster end the ride (the bot rides on, and ends by a crash when it must end).
    bool avoidMonster = false;
    // Slow-motion charges to use in the ride (the HUD's button, tapped as a player taps it).
    int slowMotions = 0;
};

} // namespace host
