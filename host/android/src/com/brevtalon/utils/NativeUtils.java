package com.brevtalon.utils;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Vibrator;
import android.util.Log;

/**
 * The native-services class the game calls through JNI. Every method is static and is called on
 * the game's rendering thread; each returns at once and hands its user-interface work to the UI
 * thread, because the game's frame waits for the call. Nothing here throws: a service that fails
 * is logged and the game carries on as if the service were absent.
 *
 * The activity registers itself (and the services of its build) in onCreate, before the native
 * library makes its first call.
 */
public final class NativeUtils {
    private static final String TAG = "NativeUtils";

    // Settings of the host, not of the game.
    private static final String SHARE_TEXT =
        "I'm riding through the tunnel in Rovastel - can you get further? "
        + "https://play.google.com/store/apps/details?id=com.brevtalon.rovastel";
    private static final String STORE_PAGE = "market://details?id=com.brevtalon.rovastel";
    private static final String STORE_PAGE_WEB = "https://play.google.com/store/apps/details?id=com.brevtalon.rovastel";
    private static final String MORE_APPS = "https://play.google.com/store/apps/developer?id=Brevtalon";
    private static final String GIFT_PAGE = "https://brevtalon.com/gift";
    private static final long VIBRATION_MILLISECONDS = 60;

    private static volatile Activity activity;
    private static volatile HostServices services = new HostServices();

    private NativeUtils() {
    }

    public static void register(Activity hostActivity, HostServices hostServices) {
        activity = hostActivity;
        services = hostServices != null ? hostServices : new HostServices();
    }

    public static void unregister(Activity hostActivity) {
        if (activity == hostActivity) {
            activity = null;
        }
    }

    // Runs `work` on the UI thread with the activity, if there is one; never throws.
    private interface ActivityWork {
        void run(Activity activity) throws Exception;
    }

    private static void onUiThread(final String what, final ActivityWork work) {
        final Activity current = activity;
        if (current == null) {
            Log.w(TAG, what + ": no activity");
            return;
        }
        current.runOnUiThread(() -> {
            try {
                work.run(current);
            } catch (Exception e) {
                Log.w(TAG, what + " failed", e);
            }
        });
    }

    private static void open(Activity current, String page) {
        current.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(page)));
    }

    // Game services.
    public static boolean isSignedIn() {
        try {
            return services.isSignedIn();
        } catch (RuntimeException e) {
            Log.w(TAG, "isSignedIn failed", e);
            return false;
        }
    }

    public static void gameServicesSignIn() {
        onUiThread("gameServicesSignIn", a -> services.signIn(a));
    }

    public static void gameServicesSignOut() {
        onUiThread("gameServicesSignOut", a -> services.signOut(a));
    }

    public static void submitScore(final String leaderboardId, final long score) {
        onUiThread("submitScore", a -> services.submitScore(a, leaderboardId, score));
    }

    public static void showLeaderboard(final String leaderboardId) {
        onUiThread("showLeaderboard", a -> services.showLeaderboard(a, leaderboardId));
    }

    public static void showLeaderboards() {
        onUiThread("showLeaderboards", a -> services.showLeaderboards(a));
    }

    public static void unlockAchievement(final String id) {
        onUiThread("unlockAchievement", a -> services.unlockAchievement(a, id));
    }

    public static void incrementAchievement(final String id, final int steps) {
        onUiThread("incrementAchievement", a -> services.incrementAchievement(a, id, steps));
    }

    public static void showAchievements() {
        onUiThread("showAchievements", a -> services.showAchievements(a));
    }

    // Advertisements.
    public static void showAd() {
        onUiThread("showAd", a -> services.showBanner(a));
    }

    public static void hideAd() {
        onUiThread("hideAd", a -> services.hideBanner(a));
    }

    public static void showInterstitialAd() {
        onUiThread("showInterstitialAd", a -> services.showInterstitial(a));
    }

    // Pages and sharing.
    public static void shareText() {
        share(SHARE_TEXT);
    }

    public static void share(final String text) {
        onUiThread("share", a -> {
            Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("text/plain");
            send.putExtra(Intent.EXTRA_TEXT, text);
            a.startActivity(Intent.createChooser(send, null));
        });
    }

    public static void clickRate() {
        rate();
    }

    public static void rate() {
        onUiThread("rate", a -> {
            try {
                open(a, STORE_PAGE);
            } catch (ActivityNotFoundException noStoreApp) {
                open(a, STORE_PAGE_WEB);
            }
        });
    }

    public static void moreApps() {
        onUiThread("moreApps", a -> open(a, MORE_APPS));
    }

    public static void googlePlay(final String page) {
        onUiThread("googlePlay", a -> open(a, "market://details?id=" + Uri.encode(page)));
    }

    public static void gift() {
        onUiThread("gift", a -> open(a, GIFT_PAGE));
    }

    public static void facebookLogin() {
        onUiThread("facebookLogin", a -> services.facebookLogin(a));
    }

    public static void facebookLeaderboard() {
        onUiThread("facebookLeaderboard", a -> services.showFacebookLeaderboard(a));
    }

    public static void appTracker(final String event) {
        onUiThread("appTracker", a -> services.track(a, event));
    }

    // The device.
    public static void vibrate() {
        onUiThread("vibrate", a -> {
            Vibrator vibrator = (Vibrator) a.getSystemService(Context.VIBRATOR_SERVICE);
            if (vibrator != null && vibrator.hasVibrator()) {
                vibrator.vibrate(VIBRATION_MILLISECONDS);
            }
        });
    }

    public static void onBackPressed() {
        onUiThread("onBackPressed", a -> a.moveTaskToBack(true));
    }
}
