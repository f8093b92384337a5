package com.brevtalon.utils;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// Stands in for the host's native-services class in the bridge tests. Every method records one
// line, "name signature arguments...", which the C++ test reads back with takeCalls. A few
// overloads with signatures the game must not use record themselves too, so a call that picks the
// wrong signature shows up as the wrong line rather than as a missing one.
public final class NativeUtils {
    private static final List<String> calls = new ArrayList<>();
    private static boolean signedIn = false;
    // The last text that came in from C++ and the last one handed out, held weakly: once the
    // bridge has released its local references and a collection has run, both must be gone.
    private static WeakReference<String> lastTextIn = new WeakReference<>(null);
    private static WeakReference<String> lastTextOut = new WeakReference<>(null);

    private NativeUtils() {
    }

    private static void record(String line) {
        calls.add(line);
    }

    // The host activity's stand-in records its calls here too, so one list holds every call in
    // the order the game made them.
    public static void recordForActivity(String line) {
        record(line);
    }

    private static void recordText(String line, String text) {
        lastTextIn = new WeakReference<>(text);
        record(line);
    }

    // Test controls, called from the test with plain JNI.
    public static String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static void setSignedIn(boolean value) {
        signedIn = value;
    }

    // Whether the last text in and the last text out are still alive after a full collection.
    public static boolean textsStillReachable() {
        for (int i = 0; i < 3; i++) {
            System.gc();
        }
        return lastTextIn.get() != null || lastTextOut.get() != null;
    }

    // A class loader of its own over one folder, whose parent is the VM's boot loader only: over
    // the test's classes it holds a separate copy of this class; over an empty folder, none.
    public static ClassLoader isolatedLoader(String folder) throws java.io.IOException {
        return new java.net.URLClassLoader(new java.net.URL[] {new java.io.File(folder).toURI().toURL()}, null);
    }

    public static Class<?> hostClassIn(ClassLoader loader) throws ClassNotFoundException {
        return Class.forName("com.brevtalon.utils.NativeUtils", true, loader);
    }

    // The game-services and advertisement methods of the host.
    public static boolean isSignedIn() {
        record("isSignedIn ()Z");
        return signedIn;
    }

    public static void gameServicesSignIn() {
        record("gameServicesSignIn ()V");
    }

    public static void gameServicesSignOut() {
        record("gameServicesSignOut ()V");
    }

    public static void submitScore(String id, long score) {
        recordText("submitScore (Ljava/lang/String;J)V " + id + " " + score, id);
    }

    public static void submitScore(String id, int score) {
        record("submitScore (Ljava/lang/String;I)V " + id + " " + score);
    }

    public static void unlockAchievement(String id) {
        recordText("unlockAchievement (Ljava/lang/String;)V " + id, id);
    }

    public static void incrementAchievement(String id, int steps) {
        recordText("incrementAchievement (Ljava/lang/String;I)V " + id + " " + steps, id);
    }

    public static void incrementAchievement(String id, long steps) {
        record("incrementAchievement (Ljava/lang/String;J)V " + id + " " + steps);
    }

    public static void showAchievements() {
        record("showAchievements ()V");
    }

    public static void showLeaderboards() {
        record("showLeaderboards ()V");
    }

    public static void showLeaderboard(String id) {
        recordText("showLeaderboard (Ljava/lang/String;)V " + id, id);
    }

    public static void showAd() {
        record("showAd ()V");
    }

    public static void hideAd() {
        record("hideAd ()V");
    }

    public static void rate() {
        record("rate ()V");
    }

    public static void moreApps() {
        record("moreApps ()V");
    }

    public static void share(String text) {
        recordText("share (Ljava/lang/String;)V " + text, text);
    }

    public static void facebookLogin() {
        record("facebookLogin ()V");
    }

    public static void showInterstitialAd() {
        record("showInterstitialAd ()V");
    }

    public static void googlePlay(String text) {
        recordText("googlePlay (Ljava/lang/String;)V " + text, text);
    }

    public static void appTracker(String text) {
        recordText("appTracker (Ljava/lang/String;)V " + text, text);
    }

    public static void vibrate() {
        record("vibrate ()V");
    }

    public static void facebookLeaderboard() {
        record("facebookLeaderboard ()V");
    }

    public static void onBackPressed() {
        record("onBackPressed ()V");
    }

    public static void shareText() {
        record("shareText ()V");
    }

    public static void clickRate() {
        record("clickRate ()V");
    }

    public static void gift() {
        record("gift ()V");
    }

    // One method for each of the other call helpers.
    public static void takeInt(int value) {
        record("takeInt (I)V " + value);
    }

    public static void takeFloat(float value) {
        record("takeFloat (F)V " + value);
    }

    public static void takeTextAndFlag(String text, boolean flag) {
        recordText("takeTextAndFlag (Ljava/lang/String;Z)V " + text + " " + flag, text);
    }

    public static boolean isOdd(int value) {
        record("isOdd (I)Z " + value);
        return value % 2 != 0;
    }

    public static int lengthOf(String text) {
        recordText("lengthOf (Ljava/lang/String;)I " + text, text);
        return text.length();
    }

    public static int lengthIf(String text, boolean count) {
        recordText("lengthIf (Ljava/lang/String;Z)I " + text + " " + count, text);
        return count ? text.length() : -1;
    }

    public static float half() {
        record("half ()F");
        return 0.5f;
    }

    // Built afresh each time (a literal would be interned and never collected).
    public static String greeting() {
        record("greeting ()Ljava/lang/String;");
        String text = new StringBuilder("gr\u00fc\u00df ").append("dich \u2713").toString();
        lastTextOut = new WeakReference<>(text);
        return text;
    }

    public static String nothing() {
        record("nothing ()Ljava/lang/String;");
        return null;
    }

    // Methods that break the host's promise not to throw.
    public static void explode() {
        record("explode ()V");
        throw new IllegalStateException("explode was asked to");
    }

    public static boolean explodeSignedIn() {
        record("explodeSignedIn ()Z");
        throw new IllegalStateException("no answer");
    }

    public static String explodeText() {
        record("explodeText ()Ljava/lang/String;");
        throw new IllegalStateException("no text");
    }
}
