#pragma once

// In progress: the bridge's operations, each a no-op with its failure value until the JNI calls
// are written.
class NativeUtils
{
public:
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    static void submitScore(const char* leaderboardId, long score);
    static void unlockAchievement(const char* id);
    static void incrementAchievement(const char* id, int steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const char* id);
    static void initAd();
    static void showAd();
    static void hideAd();
    static void rateApp();
    static void moreApps();
    static void share(const char* text);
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
