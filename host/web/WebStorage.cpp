/*
 * Gathers a frame's write notices in one flag, so many writes cost one copy, then pauses the main
 * loop for an asynchronous copy whose callback resumes it.
 */
#include "host/web/WebStorage.h"

#include <emscripten.h>

#include "engine/base/Log.h"
#include "engine/platform/WriteObserver.h"

namespace host
{

namespace
{

// Copies the in-memory folder to IndexedDB; the main loop resumes when the copy is done.
EM_JS(void, rovastel_flush_storage, (), {
    FS.syncfs(false, function(error) {
        Module.ccall('rovastel_storage_flushed', null, ['number'], [error ? 0 : 1]);
        if (error) {
            console.error('rovastel: saved progress could not be copied to IndexedDB:', error);
        }
    });
});

} // namespace

void WebStorage::install()
{
    // The observer keeps this object's address, so uninstall() must run before the object goes.
    engine::WriteObserver::set([this](const std::string&) { m_changed = true; });
}

void WebStorage::uninstall()
{
    engine::WriteObserver::set({});
}

bool WebStorage::flushIfChanged()
{
    if (!m_changed)
    {
        return false;
    }
    m_changed = false;
    // Pausing comes first, so the callback's resume always finds a paused loop.
    emscripten_pause_main_loop();
    rovastel_flush_storage();
    return true;
}

} // namespace host

extern "C" EMSCRIPTEN_KEEPALIVE void rovastel_storage_flushed(int kept)
{
    if (!kept)
    {
        engine::log("host: saved progress could not be copied to the browser's storage; it lasts until the page "
                    "is closed");
    }
    // Runs after a failed copy too, or the game would stay frozen.
    emscripten_resume_main_loop();
}
