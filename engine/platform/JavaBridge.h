#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine
{

// Which Java virtual machine, if any, the game's calls into Java go to, and the lookup that every
// such call starts with. On a phone the host's native entry point hands over the JavaVM it was
// loaded by (and the application's class loader, so that application classes are found from the
// rendering thread, which the system class loader does not serve); on the desktop there is no VM
// unless the host is asked to start one, and then every Java service is simply absent.
//
// The bridge keeps only the VM and the class loader. It caches no classes and no method ids: each
// lookup finds the class and the static method afresh, so a lookup costs a class search but never
// answers with a class that has since been replaced.
//
// Any thread may call in; a thread that is not yet known to the VM is attached on its first call
// and detached when it ends. The VM itself is set up once, before the first call, on the main
// thread (setJavaVM and startVirtualMachine are not meant to race with calls).
class JavaBridge
{
public:
    // One static method, found: the calling thread's environment, a local reference to the class
    // (the caller deletes it when the call is done) and the method id.
    struct StaticMethod
    {
        JNIEnv* env = nullptr;
        jclass classId = nullptr;
        jmethodID methodId = nullptr;
    };

    // The VM the calls go to; nullptr means none (every lookup then fails). Replacing the VM does
    // not destroy the previous one.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The class loader used to find classes by name (a global reference is kept; nullptr goes
    // back to JNI's own FindClass). Needs a VM.
    static void setClassLoader(jobject classLoader);

    // Starts a VM in this process with `classPath` as its java.class.path (entries separated by
    // ':') and the further JVM options given, and makes it the VM of the calls. libjvm is loaded
    // at run time: $ROVASTEL_JVM if set, else the JDK the game was built against, else
    // $JAVA_HOME/lib/server/libjvm.so, else whatever the dynamic loader finds as libjvm.so. A
    // process can start one VM only; a second start fails. On failure answers false and says why
    // in `error`; nothing else changes.
    static bool startVirtualMachine(const std::string& classPath, const std::vector<std::string>& options,
                                    std::string& error);

    // The calling thread's environment, attaching the thread when needed; nullptr without a VM or
    // when attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method `methodName` with the JNI signature `signature` in the class at the
    // slash-separated path `classPath`. Answers false, with a line in the log and no Java
    // exception left pending, when there is no VM, the class or the method is missing.
    static bool getStaticMethodInfo(StaticMethod& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // When a Java exception is pending: logs it with `context`, clears it and answers true.
    static bool clearPendingException(JNIEnv* env, const char* context);

    // The characters of a Java string as modified UTF-8; empty for a null string.
    static std::string toStdString(JNIEnv* env, jstring text);
};

} // namespace engine
