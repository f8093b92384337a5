#pragma once

#include "host/desktop/AutomationDriver.h"

namespace host
{

class Autopilot;
class TaskPilot;

// Points the driver's autopilot, goals and task-bot commands at the host's two bots. Switching
// the autopilot off stops the task bot too, since the task bot rides through it. Both hosts, the
// desktop's and the browser's, connect their bots through it.
void connectBots(AutomationDriver::Services& services, Autopilot& autopilot, TaskPilot& taskPilot);

} // namespace host
