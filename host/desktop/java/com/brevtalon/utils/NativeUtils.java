package com.brevtalon.utils;

/**
 * The desktop's stand-in for the phone's native-services class (rovastel --java-classpath). It
 * offers every method of the host's contract and prints what the game asked for on standard
 * error (standard output carries the automation driver's answers). Signing in succeeds at once,
 * so the menu's leaderboard button shows the leaderboard on its second press, as on a phone.
 */
public final class NativeUtils {
    private static boolean signedIn = false;

    private NativeUtils() {
    }

    private static void say(String what) {
        System.err.println("java host: " + what);
    }

    public static boolean isSignedIn() {
        say("isSignedIn -> " + signedIn);
        return signedIn;
    }

    public static void gameServicesSignIn() {
        signedIn = true;
        say("gameServicesSignIn (signed in)");
    }

    public static void gameServicesSignOut() {
        signedIn = false;
        say("gameServicesSignOut (signed out)");
    }

    public static void submitScore(String leaderboardId, long score) {
        say("submitScore " + leaderboardId + " " + score);
    }

    public static void showLeaderboard(String leaderboardId) {
        say("showLeaderboard " + leaderboardId);
    }

    public static void showLeaderboards() {
        say("showLeaderboards");
    }

    public static void unlockAchievement(String id) {
        say("unlockAchievement " + id);
    }

    public static void incrementAchievement(String id, int steps) {
        say("incrementAchievement " + id + " " + steps);
    }

    public static void showAchievements() {
        say("showAchievements");
    }

    public static void showAd() {
        say("showAd");
    }

    public static void hideAd() {
        say("hideAd");
    }

    public static void showInterstitialAd() {
        say("showInterstitialAd");
    }

    public static void rate() {
        say("rate");
    }

    public static void clickRate() {
        say("clickRate");
    }

    public static void moreApps() {
        say("moreApps");
    }

    public static void share(String text) {
        say("share " + text);
    }

    public static void shareText() {
        say("shareText");
    }

    public static void gift() {
        say("gift");
    }

    public static void facebookLogin() {
        say("facebookLogin");
    }

    public static void facebookLeaderboard() {
        say("facebookLeaderboard");
    }

    public static void googlePlay(String text) {
        say("googlePlay " + text);
    }

    public static void appTracker(String text) {
        say("appTracker " + text);
    }

    public static void vibrate() {
        say("vibrate");
    }

    public static void onBackPressed() {
        say("onBackPressed");
    }
}
