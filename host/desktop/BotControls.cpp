/*
 * Fills three of the driver's callbacks with lambdas that hold the two bots by reference, so both
 * bots must outlive every copy of those callbacks.
 */
#include "host/desktop/BotControls.h"

#include "host/desktop/Autopilot.h"
#include "host/desktop/TaskPilot.h"

namespace host
{

void connectBots(AutomationDriver::Services& services, Autopilot& autopilot, TaskPilot& taskPilot)
{
    services.autopilot = [&autopilot, &taskPilot](bool on, std::string&)
    {
        if (!on)
        {
            taskPilot.setEnabled(false);
        }
        autopilot.setEnabled(on);
        // Switching always reports success here and leaves the error text untouched.
        return true;
    };
    services.autopilotGoals = [&autopilot](const RideGoals& goals, std::string&)
    {
        autopilot.setGoals(goals);
        return true;
    };
    services.taskPilot = [&taskPilot](std::string&)
    {
        taskPilot.setEnabled(true);
        return true;
    };
}

} // namespace host
