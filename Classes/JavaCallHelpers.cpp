/*
 * Static Java methods are called here through JNI by stacking small templates. A public helper
 * fixes the signature and packs its arguments into a jvalue array inside a lambda; callStatic
 * looks the method up, runs that lambda and clears whatever Java threw; callWithText sits between
 * the two when the first argument is a text. The void variants go through the same templates with
 * a bool that is thrown away. A lambda runs at most once and before its helper returns, so it may
 * capture the arguments by reference. This code keeps nothing between calls.
 */
#include "Classes/JavaCallHelpers.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"

namespace
{

// One call being made: what is called, for the lookup and the log.
struct Call
{
    // The three pointers are borrowed, not copied. They must stay valid until the call is over,
    // because the log context is built from them after Java has returned.
    const char* methodName;
    const char* classPath;
    // Must agree with both the jvalue members the helper fills and the CallStatic...MethodA
    // variant it uses; the compiler checks neither.
    const char* signature;
};

// A Java string made from one text argument, deleted when the call is done.
class LocalString
{
public:
    // The VM copies the characters, read as modified UTF-8 up to the terminating zero, so `text`
    // need not outlive this constructor.
    LocalString(JNIEnv* env, const char* text) : m_env(env), m_string(env->NewStringUTF(text)) {}
    ~LocalString()
    {
        if (m_string != nullptr)
        {
            // DeleteLocalRef is one of the few JNI functions allowed while an exception is
            // pending, so this may run before callStatic clears what the Java method threw.
            m_env->DeleteLocalRef(m_string);
        }
    }
    // A copy would delete the same local reference a second time.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;

    // Null only when the VM is out of memory (an exception is then pending).
    jstring get() const
    {
        return m_string;
    }

private:
    // A JNIEnv belongs to one thread, so the object must be destroyed on the thread that created
    // it.
    JNIEnv* m_env;
    jstring m_string;
};

// Finds the method, lets `invoke` make the call (it makes and frees its own Java strings), and
// answers its result, or `failure` when the method is missing or the call threw.
template <typename Result, typename Invoke> Result callStatic(const Call& call, Result failure, Invoke invoke)
{
    engine::JavaBridge::StaticMethod method;
    // The lookup takes the class path before the method name, the reverse of the order in Call.
    // Both are plain char pointers, so a swap would still compile.
    if (!engine::JavaBridge::getStaticMethodInfo(method, call.classPath, call.methodName, call.signature))
    {
        return failure;
    }
    Result result = invoke(method.env, method.classId, method.methodId);
    // For a method "show" with "()V" in "org/game/Ads" this reads "from show()V of org/game/Ads".
    const std::string context = std::string("from ") + call.methodName + call.signature + " of " + call.classPath;
    // Has to happen before control goes back to the caller: with an exception still pending, most
    // further JNI calls on this thread are not allowed.
    if (engine::JavaBridge::clearPendingException(method.env, context.c_str()))
    {
        // After a throw the value JNI handed back is undefined, so it is overwritten rather than
        // passed on.
        result = failure;
    }
    // Native code that does not return to Java gets no automatic release of local references, so
    // without this repeated calls would fill the local reference table.
    method.env->DeleteLocalRef(method.classId);
    return result;
}

// The void helpers share callStatic; their "result" says only whether the call was made.
template <typename Invoke> void callStaticVoid(const Call& call, Invoke invoke)
{
    // The literal false makes Result a bool, which is why the wrapping lambda has to return true.
    callStatic(call, false,
               [&](JNIEnv* env, jclass classId, jmethodID methodId)
               {
                   invoke(env, classId, methodId);
                   return true;
               });
}

// The helpers whose first argument is a text: the text must be given (Java would get a null it
// never expects) and must become a Java string; `invoke` then makes the call with that string
// first in its arguments. The string is deleted before the lookup's references are.
template <typename Result, typename Invoke>
Result callWithText(const Call& call, const char* text, Result failure, Invoke invoke)
{
    // Tested before the lookup, so a null text costs no JNI work at all.
    if (text == nullptr)
    {
        engine::log("Java bridge: %s%s of %s called without its text; skipped", call.methodName, call.signature,
                    call.classPath);
        return failure;
    }
    return callStatic(call, failure,
                      [&](JNIEnv* env, jclass classId, jmethodID methodId)
                      {
                          const LocalString string(env, text);
                          if (string.get() == nullptr)
                          {
                              // The exception left by the failed string creation is still pending
                              // here; callStatic logs and clears it as soon as this lambda
                              // returns.
                              return failure;
                          }
                          // Both returns of this lambda must deduce the same type, so `invoke` has
                          // to return exactly Result; an int helper, for example, must not hand
                          // back a different integer type.
                          return invoke(env, classId, methodId, string.get());
                      });
}

// callWithText for the void helpers, as callStaticVoid is callStatic for them.
template <typename Invoke> void callWithTextVoid(const Call& call, const char* text, Invoke invoke)
{
    callWithText(call, text, false,
                 [&](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                 {
                     invoke(env, classId, methodId, string);
                     return true;
                 });
}

// jvalue is a union, and the VM picks the member to read from the signature letter: i for I, f for
// F, j for J, z for Z, l for an object. Filling another member would pass wrong bits without an
// error.
jvalue intValue(jint value)
{
    jvalue v{};
    v.i = value;
    return v;
}

// In the array form the float stays a float; the variadic JNI calls would promote it to double.
jvalue floatValue(float value)
{
    jvalue v{};
    v.f = value;
    return v;
}

// Where long is 32 bits wide this widens with the sign.
jvalue longValue(long value)
{
    jvalue v{};
    // With a 32-bit long, -1 arrives in Java as -1 and not as 4294967295.
    v.j = static_cast<jlong>(value);
    return v;
}

// Only borrows the reference: whoever made the object must keep it alive until the Java call
// returns, and must delete it.
jvalue objectValue(jobject value)
{
    jvalue v{};
    v.l = value;
    return v;
}

jvalue booleanValue(bool value)
{
    jvalue v{};
    v.z = value ? JNI_TRUE : JNI_FALSE;
    return v;
}

} // namespace

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath)
{
    // The braces fill Call by position, method name first. No argument array is needed, since
    // "()V" leaves the VM nothing to read.
    callStaticVoid({methodName, classPath, "()V"}, [](JNIEnv* env, jclass classId, jmethodID methodId)
                   { env->CallStaticVoidMethodA(classId, methodId, nullptr); });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, unsigned int value)
{
    callStaticVoid({methodName, classPath, "(I)V"},
                   [&](JNIEnv* env, jclass classId, jmethodID methodId)
                   {
                       // Values above 2147483647 turn negative on the Java side: 4294967295u
                       // arrives as -1.
                       const jvalue args[] = {intValue(static_cast<jint>(value))};
                       env->CallStaticVoidMethodA(classId, methodId, args);
                   });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, float value)
{
    callStaticVoid({methodName, classPath, "(F)V"},
                   [&](JNIEnv* env, jclass classId, jmethodID methodId)
                   {
                       const jvalue args[] = {floatValue(value)};
                       env->CallStaticVoidMethodA(classId, methodId, args);
                   });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* text)
{
    callWithTextVoid({methodName, classPath, "(Ljava/lang/String;)V"}, text,
                     [](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                     {
                         const jvalue args[] = {objectValue(string)};
                         env->CallStaticVoidMethodA(classId, methodId, args);
                     });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, bool flag)
{
    callWithTextVoid({methodName, classPath, "(Ljava/lang/String;Z)V"}, text,
                     [&](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                     {
                         // The array must follow the order of the signature, as the VM matches
                         // arguments by position only.
                         const jvalue args[] = {objectValue(string), booleanValue(flag)};
                         env->CallStaticVoidMethodA(classId, methodId, args);
                     });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, long value)
{
    callWithTextVoid({methodName, classPath, "(Ljava/lang/String;J)V"}, text,
                     [&](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                     {
                         const jvalue args[] = {objectValue(string), longValue(value)};
                         env->CallStaticVoidMethodA(classId, methodId, args);
                     });
}

void JavaCallHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, int value)
{
    callWithTextVoid({methodName, classPath, "(Ljava/lang/String;I)V"}, text,
                     [&](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                     {
                         const jvalue args[] = {objectValue(string), intValue(value)};
                         env->CallStaticVoidMethodA(classId, methodId, args);
                     });
}

bool JavaCallHelpers::jniCommonBoolCall(const char* methodName, const char* classPath)
{
    // Comparing with JNI_FALSE turns the jboolean into the bool that callStatic expects. A false
    // answer cannot be told from a failed call.
    return callStatic({methodName, classPath, "()Z"}, false,
                      [](JNIEnv* env, jclass classId, jmethodID methodId)
                      { return env->CallStaticBooleanMethodA(classId, methodId, nullptr) != JNI_FALSE; });
}

bool JavaCallHelpers::jniCommonBoolCall(const char* methodName, const char* classPath, unsigned int value)
{
    return callStatic({methodName, classPath, "(I)Z"}, false,
                      [&](JNIEnv* env, jclass classId, jmethodID methodId)
                      {
                          const jvalue args[] = {intValue(static_cast<jint>(value))};
                          return env->CallStaticBooleanMethodA(classId, methodId, args) != JNI_FALSE;
                      });
}

// Zero is both the failure value and a possible answer, so a caller that must tell them apart
// needs another signal.
int JavaCallHelpers::jniCommonIntCall(const char* methodName, const char* classPath, const char* text)
{
    return callWithText({methodName, classPath, "(Ljava/lang/String;)I"}, text, 0,
                        [](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                        {
                            const jvalue args[] = {objectValue(string)};
                            return static_cast<int>(env->CallStaticIntMethodA(classId, methodId, args));
                        });
}

int JavaCallHelpers::jniCommonIntCall(const char* methodName, const char* classPath, const char* text, bool flag)
{
    return callWithText({methodName, classPath, "(Ljava/lang/String;Z)I"}, text, 0,
                        [&](JNIEnv* env, jclass classId, jmethodID methodId, jstring string)
                        {
                            const jvalue args[] = {objectValue(string), booleanValue(flag)};
                            return static_cast<int>(env->CallStaticIntMethodA(classId, methodId, args));
                        });
}

float JavaCallHelpers::jniCommonFloatCall(const char* methodName, const char* classPath)
{
    return callStatic({methodName, classPath, "()F"}, 0.0f,
                      [](JNIEnv* env, jclass classId, jmethodID methodId)
                      { return static_cast<float>(env->CallStaticFloatMethodA(classId, methodId, nullptr)); });
}

std::string JavaCallHelpers::jniCommonstringcall(const char* methodName, const char* classPath)
{
    return callStatic({methodName, classPath, "()Ljava/lang/String;"}, std::string(),
                      [](JNIEnv* env, jclass classId, jmethodID methodId)
                      {
                          // The cast relies on the signature, which promises a String. The answer
                          // is a new local reference that callStatic knows nothing about, so this
                          // lambda has to delete it.
                          auto answer = static_cast<jstring>(env->CallStaticObjectMethodA(classId, methodId, nullptr));
                          // Covers a method that returned null as well as one that threw without
                          // giving an answer.
                          if (answer == nullptr)
                          {
                              return std::string();
                          }
                          // An answer that came with an exception is dropped by callStatic.
                          std::string copy =
                              env->ExceptionCheck() ? std::string() : engine::JavaBridge::toStdString(env, answer);
                          // Deleted only after the characters have been copied out.
                          env->DeleteLocalRef(answer);
                          return copy;
                      });
}
