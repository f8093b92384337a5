package com.brevtalon.rovastel;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.view.KeyEvent;
import android.view.MotionEvent;

import com.brevtalon.utils.HostServices;
import com.brevtalon.utils.NativeUtils;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The host activity: owns the window and the GL surface, loads the game's native library, hands
 * it the application's class loader (so that the game's calls from the GL thread find this
 * application's classes), and forwards the launch, the frames, touches, the back key and the
 * background and foreground events. The game itself runs entirely on the GL thread.
 *
 * The game calls one method of this class directly: likeonfb, which opens the game's social page.
 */
public class AppActivity extends Activity {
    private static final String TAG = "AppActivity";
    // A setting of the host: the game's page on the social network.
    private static final String SOCIAL_PAGE = "https://www.facebook.com/rovastel";

    private static volatile AppActivity current;
    private GLSurfaceView view;

    static {
        System.loadLibrary("rovastel");
    }

    // The native side (jni/JavaEntryPoint.cpp and the framework's Android glue).
    private static native void nativeSetClassLoader(ClassLoader loader);
    private static native void nativeSurfaceCreated(String assetsPath, String writablePath);
    private static native void nativeSurfaceChanged(int width, int height);
    private static native void nativeDrawFrame();
    private static native void nativeTouch(int action, int id, float x, float y);
    private static native void nativeBackKey();
    private static native void nativePause();
    private static native void nativeResume();

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        NativeUtils.register(this, createServices());
        nativeSetClassLoader(getClassLoader());

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setRenderer(new GLSurfaceView.Renderer() {
            @Override
            public void onSurfaceCreated(GL10 unused, EGLConfig config) {
                nativeSurfaceCreated("assets", getFilesDir().getAbsolutePath());
            }

            @Override
            public void onSurfaceChanged(GL10 unused, int width, int height) {
                nativeSurfaceChanged(width, height);
            }

            @Override
            public void onDrawFrame(GL10 unused) {
                nativeDrawFrame();
            }
        });
        setContentView(view);
    }

    // A store build returns its game-services and advertisement plug-in here.
    protected HostServices createServices() {
        return new HostServices();
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.queueEvent(AppActivity::nativePause);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(AppActivity::nativeResume);
    }

    @Override
    protected void onDestroy() {
        NativeUtils.unregister(this);
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        final int index = event.getActionIndex();
        final int id = event.getPointerId(index);
        final float x = event.getX(index);
        final float y = event.getY(index);
        view.queueEvent(() -> nativeTouch(action, id, x, y));
        return true;
    }

    @Override
    public boolean onKeyUp(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK) {
            // The game decides what the back key does on each screen.
            view.queueEvent(AppActivity::nativeBackKey);
            return true;
        }
        return super.onKeyUp(keyCode, event);
    }

    @Override
    public void onBackPressed() {
        // Handled in onKeyUp and passed to the game.
    }

    // Called by the game on the GL thread ("()V"). Opens the social page on the UI thread; the
    // game does not wait for an answer.
    public static void likeonfb() {
        final AppActivity activity = current;
        if (activity == null) {
            Log.w(TAG, "likeonfb: no activity");
            return;
        }
        activity.runOnUiThread(() -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(SOCIAL_PAGE)));
            } catch (RuntimeException e) {
                Log.w(TAG, "likeonfb failed", e);
            }
        });
    }
}
