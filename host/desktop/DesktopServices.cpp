#include "host/desktop/DesktopServices.h"

#include <SDL.h>

#include "Classes/NativeUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/MessageBox.h"
#include "host/desktop/LocalLeaderboard.h"

namespace host
{

namespace
{

// The leaderboard the game submits to and shows.
constexpr const char* kLeaderboardId = "leaderboardid";

// A message box breaks lines only where its text says, so each text here is laid out in lines
// that fit its plate.
constexpr const char* kDare = "Can you get further?";
constexpr const char* kRateTitle = "Rate Rovastel";
constexpr const char* kRateText = "Find Rovastel in your phone's app store\nand rate it on its page there.";
constexpr const char* kMoreAppsTitle = "More games";
constexpr const char* kMoreAppsText = "Find Brevtalon in your phone's app store\nfor the maker's other games.";
constexpr const char* kGiftTitle = "Gift";
constexpr const char* kGiftText = "Today's gift waits for you at\nbrevtalon.com/gift";

// The first line of what is shared: the best ride kept, or the tunnel when there is none yet.
std::string boast()
{
    const std::vector<long long> best = LocalLeaderboard(kLeaderboardId).scores();
    return best.empty() ? "I'm riding through the tunnel in Rovastel."
                        : "I rode " + std::to_string(best.front()) + " through the tunnel in Rovastel.";
}

} // namespace

DesktopServices::DesktopServices()
{
    const std::string services = NativeUtils::kClassPath;
    using Arguments = NativeJavaVM::Arguments;
    m_vm.addStaticMethod(services, "isSignedIn", "()Z", [](const Arguments&) { return true; });
    m_vm.addStaticMethod(services, "submitScore", "(Ljava/lang/String;J)V",
                         [](const Arguments& a)
                         {
                             LocalLeaderboard(a.text(0)).submit(a.longValue(1));
                             return false;
                         });
    m_vm.addStaticMethod(services, "showLeaderboard", "(Ljava/lang/String;)V",
                         [](const Arguments& a)
                         {
                             showLeaderboard(a.text(0));
                             return false;
                         });
    m_vm.addStaticMethod(services, "shareText", "()V",
                         [](const Arguments&)
                         {
                             share();
                             return false;
                         });
    const auto tell = [](const char* title, const char* text)
    {
        return [title, text](const Arguments&)
        {
            engine::MessageBox::show(title, text);
            return false;
        };
    };
    m_vm.addStaticMethod(services, "clickRate", "()V", tell(kRateTitle, kRateText));
    m_vm.addStaticMethod(services, "moreApps", "()V", tell(kMoreAppsTitle, kMoreAppsText));
    m_vm.addStaticMethod(services, "gift", "()V", tell(kGiftTitle, kGiftText));
    // The desktop shows no advertisements: there is none to hide, and none to show. The log still
    // says when the game asked, as it says every call it makes.
    const auto noAdvertisement = [](const char* name)
    {
        return [name](const Arguments&)
        {
            engine::log("host: %s: the desktop shows no advertisements", name);
            return false;
        };
    };
    m_vm.addStaticMethod(services, "hideAd", "()V", noAdvertisement("hideAd"));
    m_vm.addStaticMethod(services, "showInterstitialAd", "()V", noAdvertisement("showInterstitialAd"));
}

DesktopServices::~DesktopServices()
{
    uninstall();
}

bool DesktopServices::install()
{
    if (engine::JavaBridge::getJavaVM() != nullptr)
    {
        return false;
    }
    engine::JavaBridge::setJavaVM(m_vm.vm());
    engine::log("host: no Java VM; the desktop answers the game's services itself");
    return true;
}

void DesktopServices::uninstall()
{
    if (engine::JavaBridge::getJavaVM() == m_vm.vm())
    {
        engine::JavaBridge::setJavaVM(nullptr);
    }
}

std::string DesktopServices::shareText()
{
    return boast() + " " + kDare;
}

void DesktopServices::showLeaderboard(const std::string& id)
{
    const std::vector<long long> best = LocalLeaderboard(id).scores();
    if (best.empty())
    {
        engine::MessageBox::show("Best rides", "No rides kept yet:\nyour best distances show here.");
        return;
    }
    std::string lines;
    for (size_t i = 0; i < best.size(); ++i)
    {
        lines += (i > 0 ? "\n" : "") + std::to_string(i + 1) + ".   " + std::to_string(best[i]);
    }
    engine::MessageBox::show("Best rides", lines);
}

// The clipboard gets the text on one line, ready to paste; the box shows it as it fits.
void DesktopServices::share()
{
    const std::string shown = boast() + "\n" + kDare;
    if (SDL_SetClipboardText(shareText().c_str()) != 0)
    {
        engine::log("host: the clipboard cannot be written: %s", SDL_GetError());
        engine::MessageBox::show("Share", "The clipboard cannot be reached.\n" + shown);
        return;
    }
    engine::MessageBox::show("Share", "Copied to the clipboard:\n" + shown);
}

} // namespace host
