// The Android side of the Java bridge: the VM that loaded the library and the application's
// class loader, handed to the engine's bridge before the game makes its first call. Built only
// into the Android library, which this repository does not build (see ../README.md).

#include <jni.h>

#include "engine/platform/JavaBridge.h"

// Called by the VM when the activity loads the library.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    engine::JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/)
{
    engine::JavaBridge::setJavaVM(nullptr);
}

// The game's calls come from the GL thread, where FindClass would search the system's classes
// only; the bridge looks application classes up through this loader instead.
extern "C" JNIEXPORT void JNICALL Java_com_brevtalon_rovastel_AppActivity_nativeSetClassLoader(JNIEnv* /*env*/,
                                                                                               jclass /*activity*/,
                                                                                               jobject loader)
{
    engine::JavaBridge::setClassLoader(loader);
}
