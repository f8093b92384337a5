package com.brevtalon.rovastel;

import com.brevtalon.utils.NativeUtils;

// Stands in for the host activity in the bridge tests: its one method the game calls records
// itself, "name signature", in the services stand-in's list of calls.
public final class AppActivity {
    private AppActivity() {
    }

    public static void likeonfb() {
        NativeUtils.recordForActivity("likeonfb ()V");
    }
}
