// A scene file that reaches up to the Director and calls GL itself: both are refused.
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include <GLES2/gl2.h>

void clearAll()
{
    // glClear(GL_COLOR_BUFFER_BIT) in a comment is no call.
    glClear(GL_COLOR_BUFFER_BIT);
}
