#pragma once

#include <string>

// The game's one way to the platform's services: game-services sign-in and leaderboards,
// advertisements, sharing, the store's rating page, the maker's other apps and the gift offer.
// Each operation is one call of a static method of the host's native-services class (kClassPath),
// made through JavaCallHelpers on the calling thread; it returns when the Java method does.
//
// Nothing here keeps state: no handles, no cached method ids, no remembered answers, so two calls
// are two lookups and two Java calls. Where the host lacks the class or a method (and on the
// desktop, which has no Java VM unless the host is started with one), the operation does nothing
// and isSignedIn answers false.
class NativeUtils
{
public:
    // The host's native-services class, slash-separated as JNI names classes.
    static constexpr const char* kClassPath = "com/brevtalon/utils/NativeUtils";

    static bool isSignedIn();
    static void signIn();
    static void signOut();
    // The score reaches Java as a 64-bit long with its sign.
    static void submitScore(const char* leaderboardId, long score);
    static void unlockAchievement(const char* id);
    static void incrementAchievement(const char* id, int steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const char* id);
    // Advertisements need no set-up from the game; this calls nothing.
    static void initAd();
    static void showAd();
    static void hideAd();
    static void rateApp();
    static void moreApps();
    static void share(std::string text);
    static void facebookLogin();
    static void showInterstitialAD();
    static void googlePlay(const char* text);
    static void appTracker(const char* text);
    static void vibrate();
    static void facebookLeaderboard();
    static void onBackPressed();
    static void shareText();
    static void clickRate();
    static void gift();
};
