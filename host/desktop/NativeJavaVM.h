#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{

// A Java VM in name only, for a desktop without Java: it answers, with C++ functions, the JNI
// calls through which the game asks its host for services, so the game's bridge (the engine's
// lookup and the game's call helpers) runs unchanged and the desktop host decides what each
// service does. Installed with engine::JavaBridge::setJavaVM(vm()) when no real VM was started.
//
// What it offers is exactly what that bridge uses: the thread's environment (every thread gets
// the one environment: the game calls only from its main thread), FindClass and
// GetStaticMethodID of the methods added here, NewStringUTF and the string characters, the void
// and boolean static calls with their arguments as an array, DeleteLocalRef, and the exception
// checks (nothing here ever throws). Anything else in the JNI tables is left empty.
//
// A class exists when at least one method was added to it. Strings and classes handed out are
// owned here until the caller deletes them, as local references are; what is left is freed with
// the VM. Main thread only; the VM must outlive its installation.
class NativeJavaVM
{
public:
    // One call's arguments, in the order of the method's signature.
    class Arguments
    {
    public:
        Arguments(const NativeJavaVM& vm, const jvalue* values) : m_vm(vm), m_values(values) {}
        // The text of a string argument; empty for a null or unknown reference.
        std::string text(size_t index) const;
        // A long ("J") argument.
        long long longValue(size_t index) const;

    private:
        const NativeJavaVM& m_vm;
        const jvalue* m_values;
    };
    // A static method's body. A "()Z" method answers its boolean; a void method answers false.
    using Method = std::function<bool(const Arguments&)>;

    NativeJavaVM();
    ~NativeJavaVM();
    NativeJavaVM(const NativeJavaVM&) = delete;
    NativeJavaVM& operator=(const NativeJavaVM&) = delete;

    // `signature` is the JNI one, e.g. "(Ljava/lang/String;J)V"; only void and boolean results
    // are offered. A second method of the same class, name and signature replaces the first.
    void addStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                         Method method);

    JavaVM* vm();

    // The references handed out and not yet deleted (a caller that forgets one shows here).
    size_t liveReferences() const;

private:
    struct Object;
    struct StaticMethod;
    struct Environment;
    struct Machine;

    static NativeJavaVM& owner(JNIEnv* env);
    jobject keep(std::unique_ptr<Object> object);
    const Object* find(jobject reference) const;
    const StaticMethod* findMethod(jclass classId, const char* name, const char* signature) const;
    jboolean call(jmethodID methodId, const jvalue* args) const;

    // The JNI entries offered; each finds its VM from the environment it is given.
    static jint getEnv(JavaVM* vm, void** env, jint version);
    static jint attachCurrentThread(JavaVM* vm, void** env, void* args);
    static jint detachCurrentThread(JavaVM* vm);
    static jclass findClass(JNIEnv* env, const char* name);
    static jthrowable exceptionOccurred(JNIEnv* env);
    static void exceptionClear(JNIEnv* env);
    static jboolean exceptionCheck(JNIEnv* env);
    static void deleteLocalRef(JNIEnv* env, jobject reference);
    static jstring newStringUTF(JNIEnv* env, const char* text);
    static const char* getStringUTFChars(JNIEnv* env, jstring string, jboolean* isCopy);
    static void releaseStringUTFChars(JNIEnv* env, jstring string, const char* characters);
    static jmethodID getStaticMethodID(JNIEnv* env, jclass classId, const char* name, const char* signature);
    static void callStaticVoidMethodA(JNIEnv* env, jclass classId, jmethodID methodId, const jvalue* args);
    static jboolean callStaticBooleanMethodA(JNIEnv* env, jclass classId, jmethodID methodId, const jvalue* args);

    std::unique_ptr<JNINativeInterface_> m_functions;
    std::unique_ptr<JNIInvokeInterface_> m_invoke;
    std::unique_ptr<Environment> m_env;
    std::unique_ptr<Machine> m_machine;
    std::vector<std::unique_ptr<StaticMethod>> m_methods;
    std::map<const Object*, std::unique_ptr<Object>> m_objects;
};

} // namespace host
