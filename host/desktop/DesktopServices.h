#pragma once

#include <functional>
#include <string>

#include "host/desktop/NativeJavaVM.h"

namespace host
{

// The desktop's answers to the services the game asks its Java host for, given through the same
// bridge the game calls on a phone (a NativeJavaVM in place of Java), so the game is unchanged:
// - the leaderboard is a LocalLeaderboard: always signed in, scores kept in the settings store,
//   shown in a message box;
// - sharing copies the text to the clipboard and says so;
// - rating, the maker's other apps and the gift offer say where to find them;
// - there are no advertisements, so hiding or showing one does nothing.
// Services the desktop has no answer for stay absent, as they are without a host.
//
// One per host, on the main thread. `install` makes these the answers unless a real Java VM
// (--java-classpath) is already there, in which case the calls go to it.
class DesktopServices
{
public:
    DesktopServices();
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // True when the game's calls now come here.
    bool install();
    // The game's calls find no host again (when they were coming here).
    void uninstall();

    // The text a share puts on the clipboard: the best ride kept, if there is one, and a dare.
    static std::string shareText();

    // A host with a share of its own (a browser's share sheet or clipboard) takes the text from
    // there on, with the lines the box shows; it tells the player itself. Empty: SDL's clipboard.
    using ShareHandler = std::function<void(const std::string& text, const std::string& shown)>;
    static void setShareHandler(ShareHandler handler);

private:
    static void showLeaderboard(const std::string& id);
    static void share();
    static ShareHandler& shareHandler();

    NativeJavaVM m_vm;
};

} // namespace host
