// The game reaching into the host.
#include "engine/scene/Node.h"
#include "host/desktop/DesktopHost.h"
