/*
 * Starts the Java VM for the bridge tests and drains the calls their Java classes recorded.
 * Problems are reported as non-fatal test failures, with nullptr or an empty list returned, so a
 * caller must check the result itself.
 */
#include "BridgeTestVm.h"

#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

using engine::JavaBridge;

JavaVM* bridgeTestVm()
{
    // The initialiser runs once per process, so a failed start is kept as nullptr: later calls
    // return it without another attempt.
    static JavaVM* vm = []
    {
        std::string error;
        if (!JavaBridge::startVirtualMachine(ROVASTEL_BRIDGE_CLASSES, {"-Xcheck:jni", "-XX:+UseSerialGC"}, error))
        {
            ADD_FAILURE() << "no Java VM: " << error;
            return static_cast<JavaVM*>(nullptr);
        }
        return JavaBridge::getJavaVM();
    }();
    return vm;
}

std::vector<std::string> takeRecordedCalls(JNIEnv* env, jclass services)
{
    std::vector<std::string> lines;
    jmethodID take = env->GetStaticMethodID(services, "takeCalls", "()[Ljava/lang/String;");
    auto array = take != nullptr ? static_cast<jobjectArray>(env->CallStaticObjectMethod(services, take)) : nullptr;
    if (env->ExceptionCheck() || array == nullptr)
    {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "takeCalls failed";
        return lines;
    }
    for (jsize i = 0; i < env->GetArrayLength(array); ++i)
    {
        auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        lines.push_back(JavaBridge::toStdString(env, line));
        // Released on each pass, because local references would otherwise pile up with the number
        // of recorded lines.
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(array);
    return lines;
}
