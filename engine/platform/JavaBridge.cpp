#include "engine/platform/JavaBridge.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace engine
{

namespace
{

JavaVM* g_vm = nullptr;
jobject g_classLoader = nullptr; // a global reference of g_vm
jmethodID g_loadClass = nullptr; // ClassLoader.loadClass(String)
bool g_startedOne = false;

// A thread attached by getEnv stays attached until it ends; then this detaches it, so the VM
// does not keep a record of a thread that is gone.
struct Attachment
{
    JavaVM* vm = nullptr;

    ~Attachment()
    {
        if (vm != nullptr)
        {
            vm->DetachCurrentThread();
        }
    }
};
thread_local Attachment t_attachment;

// Clears a pending exception and answers its description ("java.lang.Error: why"), or an empty
// text when none was pending. Nothing is left pending afterwards, whatever describing it costs.
std::string takeException(JNIEnv* env)
{
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown == nullptr)
    {
        return {};
    }
    env->ExceptionClear();

    std::string text = "an exception that cannot describe itself";
    jclass thrownClass = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(thrownClass, "toString", "()Ljava/lang/String;");
    if (toString != nullptr)
    {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && description != nullptr)
        {
            text = JavaBridge::toStdString(env, description);
        }
        if (description != nullptr)
        {
            env->DeleteLocalRef(description);
        }
    }
    env->ExceptionClear();
    env->DeleteLocalRef(thrownClass);
    env->DeleteLocalRef(thrown);
    return text;
}

// The class at a slash-separated path through the application's class loader when one is set,
// else through JNI's FindClass; nullptr (logged, nothing pending) when it cannot be found.
jclass findClass(JNIEnv* env, const char* classPath)
{
    jclass found = nullptr;
    if (g_classLoader != nullptr)
    {
        // Class loaders name classes with dots.
        std::string binaryName = classPath;
        for (char& c : binaryName)
        {
            c = c == '/' ? '.' : c;
        }
        jstring name = env->NewStringUTF(binaryName.c_str());
        if (name != nullptr)
        {
            found = static_cast<jclass>(env->CallObjectMethod(g_classLoader, g_loadClass, name));
            env->DeleteLocalRef(name);
        }
    }
    else
    {
        found = env->FindClass(classPath);
    }

    const std::string why = takeException(env);
    if (found == nullptr || !why.empty())
    {
        if (found != nullptr)
        {
            env->DeleteLocalRef(found);
        }
        log("Java bridge: class %s not found (%s)", classPath, why.empty() ? "no class answered" : why.c_str());
        return nullptr;
    }
    return found;
}

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// Loads libjvm from the first place that has one and answers its JNI_CreateJavaVM.
CreateJavaVM loadCreateJavaVM(std::string& error)
{
    std::vector<std::string> candidates;
    if (const char* explicitPath = std::getenv("ROVASTEL_JVM"); explicitPath != nullptr && explicitPath[0] != '\0')
    {
        candidates.emplace_back(explicitPath);
    }
#ifdef ROVASTEL_JVM_LIBRARY
    candidates.emplace_back(ROVASTEL_JVM_LIBRARY);
#endif
    if (const char* javaHome = std::getenv("JAVA_HOME"); javaHome != nullptr && javaHome[0] != '\0')
    {
        candidates.emplace_back(std::string(javaHome) + "/lib/server/libjvm.so");
    }
    candidates.emplace_back("libjvm.so");

    error = "no libjvm could be loaded:";
    for (const std::string& candidate : candidates)
    {
        // Never closed: a VM cannot be unloaded from a process.
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            const char* why = dlerror();
            error += " " + candidate + " (" + (why != nullptr ? why : "not loadable") + ")";
            continue;
        }
        void* symbol = dlsym(library, "JNI_CreateJavaVM");
        if (symbol == nullptr)
        {
            error += " " + candidate + " (no JNI_CreateJavaVM)";
            continue;
        }
        log("Java bridge: loaded %s", candidate.c_str());
        error.clear();
        return reinterpret_cast<CreateJavaVM>(symbol);
    }
    return nullptr;
}

} // namespace

void JavaBridge::setJavaVM(JavaVM* vm)
{
    if (vm == g_vm)
    {
        return;
    }
    setClassLoader(nullptr);
    g_vm = vm;
}

JavaVM* JavaBridge::getJavaVM()
{
    return g_vm;
}

void JavaBridge::setClassLoader(jobject classLoader)
{
    JNIEnv* env = getEnv();
    if (env == nullptr)
    {
        if (classLoader != nullptr)
        {
            log("Java bridge: no Java VM, so no class loader can be set");
        }
        return;
    }
    if (g_classLoader != nullptr)
    {
        env->DeleteGlobalRef(g_classLoader);
        g_classLoader = nullptr;
        g_loadClass = nullptr;
    }
    if (classLoader == nullptr)
    {
        return;
    }

    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass = loaderClass != nullptr
                              ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                              : nullptr;
    const std::string why = takeException(env);
    if (loaderClass != nullptr)
    {
        env->DeleteLocalRef(loaderClass);
    }
    if (loadClass == nullptr)
    {
        log("Java bridge: ClassLoader.loadClass not found (%s); classes are looked up with FindClass", why.c_str());
        return;
    }
    g_classLoader = env->NewGlobalRef(classLoader);
    g_loadClass = loadClass;
}

bool JavaBridge::startVirtualMachine(const std::string& classPath, const std::vector<std::string>& options,
                                     std::string& error)
{
    if (g_startedOne)
    {
        error = "a Java VM was already started in this process";
        return false;
    }
    const CreateJavaVM create = loadCreateJavaVM(error);
    if (create == nullptr)
    {
        return false;
    }

    // The VM wants writable option texts; these live until it has read them.
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        vmOptions[i].optionString = texts[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    // Whatever the outcome, the VM library allows no second attempt.
    g_startedOne = true;
    if (status != JNI_OK || vm == nullptr)
    {
        error = "JNI_CreateJavaVM failed with code " + std::to_string(status);
        return false;
    }
    setJavaVM(vm);
    log("Java bridge: Java VM started, class path %s", classPath.c_str());
    return true;
}

JNIEnv* JavaBridge::getEnv()
{
    if (g_vm == nullptr)
    {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint status = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK)
    {
        return env;
    }
    if (status != JNI_EDETACHED || g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    {
        log("Java bridge: this thread cannot use the Java VM (code %d)", static_cast<int>(status));
        return nullptr;
    }
    t_attachment.vm = g_vm;
    return env;
}

bool JavaBridge::getStaticMethodInfo(StaticMethod& info, const char* classPath, const char* methodName,
                                     const char* signature)
{
    info = {};
    if (classPath == nullptr || methodName == nullptr || signature == nullptr)
    {
        log("Java bridge: a lookup without a class, a method name or a signature; skipped");
        return false;
    }
    JNIEnv* env = getEnv();
    if (env == nullptr)
    {
        log("Java bridge: no Java VM; %s%s of %s skipped", methodName, signature, classPath);
        return false;
    }
    // JNI must not be used with an exception pending; whatever left this one behind, it is
    // reported and not allowed to break this call.
    clearPendingException(env, "before a lookup");

    jclass classId = findClass(env, classPath);
    if (classId == nullptr)
    {
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, methodName, signature);
    const std::string why = takeException(env);
    if (methodId == nullptr || !why.empty())
    {
        log("Java bridge: static method %s%s not found in %s (%s)", methodName, signature, classPath,
            why.empty() ? "no method answered" : why.c_str());
        env->DeleteLocalRef(classId);
        return false;
    }
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

bool JavaBridge::clearPendingException(JNIEnv* env, const char* context)
{
    if (env == nullptr || !env->ExceptionCheck())
    {
        return false;
    }
    const std::string why = takeException(env);
    log("Java bridge: Java exception %s: %s", context != nullptr ? context : "", why.c_str());
    return true;
}

std::string JavaBridge::toStdString(JNIEnv* env, jstring text)
{
    if (env == nullptr || text == nullptr)
    {
        return {};
    }
    const char* characters = env->GetStringUTFChars(text, nullptr);
    if (characters == nullptr)
    {
        // Out of memory in the VM: an OutOfMemoryError is pending.
        env->ExceptionClear();
        return {};
    }
    std::string copy = characters;
    env->ReleaseStringUTFChars(text, characters);
    return copy;
}

} // namespace engine
