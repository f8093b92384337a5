#include "Classes/NativeUtils.h"

bool NativeUtils::isSignedIn()
{
    return false;
}

void NativeUtils::signIn()
{
}

void NativeUtils::signOut()
{
}

void NativeUtils::submitScore(const char* /*leaderboardId*/, long /*score*/)
{
}

void NativeUtils::unlockAchievement(const char* /*id*/)
{
}

void NativeUtils::incrementAchievement(const char* /*id*/, int /*steps*/)
{
}

void NativeUtils::showAchievements()
{
}

void NativeUtils::showLeaderboards()
{
}

void NativeUtils::showLeaderboard(const char* /*id*/)
{
}

void NativeUtils::initAd()
{
}

void NativeUtils::showAd()
{
}

void NativeUtils::hideAd()
{
}

void NativeUtils::rateApp()
{
}

void NativeUtils::moreApps()
{
}

void NativeUtils::share(const char* /*text*/)
{
}

void NativeUtils::facebookLogin()
{
}

void NativeUtils::showInterstitialAD()
{
}

void NativeUtils::googlePlay(const char* /*text*/)
{
}

void NativeUtils::appTracker(const char* /*text*/)
{
}

void NativeUtils::vibrate()
{
}

void NativeUtils::facebookLeaderboard()
{
}

void NativeUtils::onBackPressed()
{
}

void NativeUtils::shareText()
{
}

void NativeUtils::clickRate()
{
}

void NativeUtils::gift()
{
}
