package com.brevtalon.utils;

import android.app.Activity;

/**
 * The services a store build plugs in behind NativeUtils: game-services sign-in and leaderboards,
 * achievements, and advertisements. Every method is called on the UI thread, except isSignedIn,
 * which is called on the game's thread and must answer from state already at hand.
 *
 * The default does nothing and is never signed in, which is exactly what the game sees on a
 * build without these services.
 */
public class HostServices {
    public boolean isSignedIn() {
        return false;
    }

    public void signIn(Activity activity) {
    }

    public void signOut(Activity activity) {
    }

    public void submitScore(Activity activity, String leaderboardId, long score) {
    }

    public void showLeaderboard(Activity activity, String leaderboardId) {
    }

    public void showLeaderboards(Activity activity) {
    }

    public void unlockAchievement(Activity activity, String id) {
    }

    public void incrementAchievement(Activity activity, String id, int steps) {
    }

    public void showAchievements(Activity activity) {
    }

    public void showBanner(Activity activity) {
    }

    public void hideBanner(Activity activity) {
    }

    public void showInterstitial(Activity activity) {
    }

    public void facebookLogin(Activity activity) {
    }

    public void showFacebookLeaderboard(Activity activity) {
    }

    public void track(Activity activity, String event) {
    }
}
