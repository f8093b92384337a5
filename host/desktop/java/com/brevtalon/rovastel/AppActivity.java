package com.brevtalon.rovastel;

/**
 * The desktop's stand-in for the host activity: the one method the game calls on it, which on a
 * phone opens the game's social page. Prints on standard error, like the services stand-in.
 */
public final class AppActivity {
    private AppActivity() {
    }

    public static void likeonfb() {
        System.err.println("java host: likeonfb (the social page would open now)");
    }
}
