/*
 * Forwards each platform request to one static Java method of the host class kClassPath, picked by
 * the name given as a string. isSignedIn goes through the boolean helper and hands back its
 * answer; the other calls go through the void helper, so their callers learn nothing of a failure.
 * The strings must match the Java method names exactly, and a misspelt one still compiles. The
 * operations share no state and none calls another.
 */
#include "Classes/NativeUtils.h"

#include "Classes/JavaCallHelpers.h"

bool NativeUtils::isSignedIn()
{
    return JavaCallHelpers::jniCommonBoolCall("isSignedIn", kClassPath);
}

void NativeUtils::signIn()
{
    // The Java names here and in signOut differ from the C++ ones, so a rename on the Java side
    // has to reach this string.
    JavaCallHelpers::jniCommonVoidCall("gameServicesSignIn", kClassPath);
}

void NativeUtils::signOut()
{
    JavaCallHelpers::jniCommonVoidCall("gameServicesSignOut", kClassPath);
}

void NativeUtils::submitScore(const char* leaderboardId, long score)
{
    JavaCallHelpers::jniCommonVoidCall("submitScore", kClassPath, leaderboardId, score);
}

void NativeUtils::unlockAchievement(const char* id)
{
    JavaCallHelpers::jniCommonVoidCall("unlockAchievement", kClassPath, id);
}

void NativeUtils::incrementAchievement(const char* id, int steps)
{
    JavaCallHelpers::jniCommonVoidCall("incrementAchievement", kClassPath, id, steps);
}

void NativeUtils::showAchievements()
{
    JavaCallHelpers::jniCommonVoidCall("showAchievements", kClassPath);
}

void NativeUtils::showLeaderboards()
{
    JavaCallHelpers::jniCommonVoidCall("showLeaderboards", kClassPath);
}

void NativeUtils::showLeaderboard(const char* id)
{
    JavaCallHelpers::jniCommonVoidCall("showLeaderboard", kClassPath, id);
}

// Empty, so neither showAd nor showInterstitialAD depends on it having run.
void NativeUtils::initAd() {}

void NativeUtils::showAd()
{
    JavaCallHelpers::jniCommonVoidCall("showAd", kClassPath);
}

void NativeUtils::hideAd()
{
    JavaCallHelpers::jniCommonVoidCall("hideAd", kClassPath);
}

void NativeUtils::rateApp()
{
    // "rate" and the "clickRate" of clickRate() are separate Java methods, so the two calls are
    // not interchangeable.
    JavaCallHelpers::jniCommonVoidCall("rate", kClassPath);
}

void NativeUtils::moreApps()
{
    JavaCallHelpers::jniCommonVoidCall("moreApps", kClassPath);
}

void NativeUtils::share(std::string text)
{
    // `text` is this call's own copy, so the pointer from c_str() stays valid until the Java call
    // returns.
    JavaCallHelpers::jniCommonVoidCall("share", kClassPath, text.c_str());
}

void NativeUtils::facebookLogin()
{
    JavaCallHelpers::jniCommonVoidCall("facebookLogin", kClassPath);
}

void NativeUtils::showInterstitialAD()
{
    JavaCallHelpers::jniCommonVoidCall("showInterstitialAd", kClassPath);
}

void NativeUtils::googlePlay(const char* text)
{
    JavaCallHelpers::jniCommonVoidCall("googlePlay", kClassPath, text);
}

void NativeUtils::appTracker(const char* text)
{
    JavaCallHelpers::jniCommonVoidCall("appTracker", kClassPath, text);
}

void NativeUtils::vibrate()
{
    JavaCallHelpers::jniCommonVoidCall("vibrate", kClassPath);
}

void NativeUtils::facebookLeaderboard()
{
    JavaCallHelpers::jniCommonVoidCall("facebookLeaderboard", kClassPath);
}

void NativeUtils::onBackPressed()
{
    JavaCallHelpers::jniCommonVoidCall("onBackPressed", kClassPath);
}

void NativeUtils::shareText()
{
    JavaCallHelpers::jniCommonVoidCall("shareText", kClassPath);
}

void NativeUtils::clickRate()
{
    JavaCallHelpers::jniCommonVoidCall("clickRate", kClassPath);
}

void NativeUtils::gift()
{
    JavaCallHelpers::jniCommonVoidCall("gift", kClassPath);
}
