/*
 * Answers JNI calls with C++ functions, through one environment and one machine whose tables point
 * at the static entries below. A caller gets the environment from vm(), then asks for a class, a
 * method id and the call, which runs the registered body with its arguments wrapped in Arguments.
 * Strings and classes handed out are kept in m_objects under their own address, and method ids are
 * the addresses of entries in m_methods. A method has to be added before its class or id is asked
 * for, since the lookup gives null until then.
 */
#include "host/desktop/NativeJavaVM.h"

namespace host
{

// What a reference handed out stands for: a string's characters or a class's path.
struct NativeJavaVM::Object
{
    enum class Kind
    {
        String,
        Class
    };
    Kind kind;
    std::string text;
};

// Its address is the jmethodID the caller holds, so an entry must not move or be freed while the
// VM lives.
struct NativeJavaVM::StaticMethod
{
    std::string classPath;
    std::string name;
    std::string signature;
    Method body;
};

// The JNI structures with their owner beside them, so an entry finds its VM from what it is given.
struct NativeJavaVM::Environment : JNIEnv_
{
    NativeJavaVM* vm = nullptr;
};

struct NativeJavaVM::Machine : JavaVM_
{
    NativeJavaVM* vm = nullptr;
};

NativeJavaVM::NativeJavaVM()
    : m_functions(std::make_unique<JNINativeInterface_>()), m_invoke(std::make_unique<JNIInvokeInterface_>()),
      m_env(std::make_unique<Environment>()), m_machine(std::make_unique<Machine>())
{
    // Made zeroed: the entries not set below stay empty.
    m_functions->FindClass = &findClass;
    m_functions->ExceptionOccurred = &exceptionOccurred;
    m_functions->ExceptionClear = &exceptionClear;
    m_functions->ExceptionCheck = &exceptionCheck;
    m_functions->DeleteLocalRef = &deleteLocalRef;
    m_functions->NewStringUTF = &newStringUTF;
    m_functions->GetStringUTFChars = &getStringUTFChars;
    m_functions->ReleaseStringUTFChars = &releaseStringUTFChars;
    m_functions->GetStaticMethodID = &getStaticMethodID;
    m_functions->CallStaticVoidMethodA = &callStaticVoidMethodA;
    m_functions->CallStaticBooleanMethodA = &callStaticBooleanMethodA;

    m_invoke->GetEnv = &getEnv;
    m_invoke->AttachCurrentThread = &attachCurrentThread;
    m_invoke->DetachCurrentThread = &detachCurrentThread;

    // Callers see only the base structures and reach the entries through these table pointers; the
    // vm pointers lead the entries back here.
    m_env->functions = m_functions.get();
    m_env->vm = this;
    m_machine->functions = m_invoke.get();
    m_machine->vm = this;
}

// Defined here, where the nested types are complete, because the unique_ptr members need that to
// delete them.
NativeJavaVM::~NativeJavaVM() = default;

void NativeJavaVM::addStaticMethod(const std::string& classPath, const std::string& name,
                                   const std::string& signature, Method method)
{
    for (const std::unique_ptr<StaticMethod>& m : m_methods)
    {
        if (m->classPath == classPath && m->name == name && m->signature == signature)
        {
            // Only the body is swapped, so the entry keeps its address and an id fetched earlier
            // runs the new body.
            m->body = std::move(method);
            return;
        }
    }
    m_methods.push_back(std::make_unique<StaticMethod>(StaticMethod{classPath, name, signature, std::move(method)}));
}

JavaVM* NativeJavaVM::vm()
{
    return m_machine.get();
}

size_t NativeJavaVM::liveReferences() const
{
    return m_objects.size();
}

std::string NativeJavaVM::Arguments::text(size_t index) const
{
    // The lookup also turns down a class reference, which gives empty text like an unknown one.
    const Object* object = m_vm.find(m_values[index].l);
    return object != nullptr && object->kind == Object::Kind::String ? object->text : std::string();
}

long long NativeJavaVM::Arguments::longValue(size_t index) const
{
    // The union is read unchecked: the signature must have a J at this index.
    return static_cast<long long>(m_values[index].j);
}

// The downcast holds only for an environment made by this class, as its pointer is the one getEnv
// hands out.
NativeJavaVM& NativeJavaVM::owner(JNIEnv* env)
{
    return *static_cast<Environment*>(env)->vm;
}

jobject NativeJavaVM::keep(std::unique_ptr<Object> object)
{
    // The address is taken before the move empties the pointer; it becomes both the map's key and
    // the reference.
    Object* raw = object.get();
    m_objects.emplace(raw, std::move(object));
    return reinterpret_cast<jobject>(raw);
}

// A reference is looked up, never trusted: one that was deleted or never handed out is nothing.
const NativeJavaVM::Object* NativeJavaVM::find(jobject reference) const
{
    // The reference serves only as a key and is not dereferenced, so a null or deleted one simply
    // finds nothing.
    const auto it = m_objects.find(reinterpret_cast<const Object*>(reference));
    return it != m_objects.end() ? it->second.get() : nullptr;
}

const NativeJavaVM::StaticMethod* NativeJavaVM::findMethod(jclass classId, const char* name,
                                                           const char* signature) const
{
    const Object* cls = find(classId);
    if (cls == nullptr || cls->kind != Object::Kind::Class || name == nullptr || signature == nullptr)
    {
        return nullptr;
    }
    for (const std::unique_ptr<StaticMethod>& m : m_methods)
    {
        if (m->classPath == cls->text && m->name == name && m->signature == signature)
        {
            return m.get();
        }
    }
    return nullptr;
}

// Method ids are the methods' own addresses; one not found among them is not called.
jboolean NativeJavaVM::call(jmethodID methodId, const jvalue* args) const
{
    // A null id matches no entry, so the call answers false when the method lookup before it
    // failed.
    for (const std::unique_ptr<StaticMethod>& m : m_methods)
    {
        if (reinterpret_cast<jmethodID>(m.get()) == methodId)
        {
            return m->body && m->body(Arguments(*this, args)) ? JNI_TRUE : JNI_FALSE;
        }
    }
    return JNI_FALSE;
}

jint NativeJavaVM::getEnv(JavaVM* vm, void** env, jint /*version*/)
{
    *env = static_cast<JNIEnv*>(static_cast<Machine*>(vm)->vm->m_env.get());
    return JNI_OK;
}

jint NativeJavaVM::attachCurrentThread(JavaVM* vm, void** env, void* /*args*/)
{
    // There is one environment for all threads, so attaching creates nothing and detaching has
    // nothing to undo.
    return getEnv(vm, env, JNI_VERSION_1_6);
}

jint NativeJavaVM::detachCurrentThread(JavaVM* /*vm*/)
{
    return JNI_OK;
}

jclass NativeJavaVM::findClass(JNIEnv* env, const char* name)
{
    NativeJavaVM& self = owner(env);
    for (const std::unique_ptr<StaticMethod>& m : self.m_methods)
    {
        // Each successful lookup makes a new reference, even for the same class, and each has to
        // be deleted by itself.
        if (name != nullptr && m->classPath == name)
        {
            return static_cast<jclass>(self.keep(std::make_unique<Object>(Object{Object::Kind::Class, name})));
        }
    }
    return nullptr;
}

jthrowable NativeJavaVM::exceptionOccurred(JNIEnv* /*env*/)
{
    return nullptr;
}

void NativeJavaVM::exceptionClear(JNIEnv* /*env*/) {}

jboolean NativeJavaVM::exceptionCheck(JNIEnv* /*env*/)
{
    return JNI_FALSE;
}

void NativeJavaVM::deleteLocalRef(JNIEnv* env, jobject reference)
{
    // Erasing frees the object; an unknown or null reference erases nothing. Method ids outlive
    // the class reference they were found with, as they point into m_methods.
    owner(env).m_objects.erase(reinterpret_cast<const Object*>(reference));
}

jstring NativeJavaVM::newStringUTF(JNIEnv* env, const char* text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    return static_cast<jstring>(owner(env).keep(std::make_unique<Object>(Object{Object::Kind::String, text})));
}

const char* NativeJavaVM::getStringUTFChars(JNIEnv* env, jstring string, jboolean* isCopy)
{
    if (isCopy != nullptr)
    {
        *isCopy = JNI_FALSE;
    }
    // The pointer leads into the kept object's own text, so it is valid only until the string's
    // reference is deleted.
    const Object* object = owner(env).find(string);
    return object != nullptr && object->kind == Object::Kind::String ? object->text.c_str() : nullptr;
}

// Nothing was copied, so there is nothing to free; the text goes with its reference.
void NativeJavaVM::releaseStringUTFChars(JNIEnv* /*env*/, jstring /*string*/, const char* /*characters*/) {}

jmethodID NativeJavaVM::getStaticMethodID(JNIEnv* env, jclass classId, const char* name, const char* signature)
{
    // The address stays put: methods live behind their own pointers.
    return reinterpret_cast<jmethodID>(const_cast<StaticMethod*>(owner(env).findMethod(classId, name, signature)));
}

void NativeJavaVM::callStaticVoidMethodA(JNIEnv* env, jclass /*classId*/, jmethodID methodId, const jvalue* args)
{
    // The body's answer is dropped, since a void call has no result to carry it.
    owner(env).call(methodId, args);
}

jboolean NativeJavaVM::callStaticBooleanMethodA(JNIEnv* env, jclass /*classId*/, jmethodID methodId,
                                                const jvalue* args)
{
    return owner(env).call(methodId, args);
}

} // namespace host
