#pragma once

#include <string>

// The game's calls into Java: one static helper per Java method signature. Every helper takes the
// name of a static Java method and the slash-separated path of its class, then the Java arguments;
// the signature is fixed by the helper. A call finds the class and the method afresh, turns the
// arguments into Java values (texts into new Java strings), makes the call on the calling thread,
// and releases every local reference it made before returning.
//
// A call that cannot be made (no Java VM, a missing class or method, a null text) is skipped with
// a line in the log and answers the failure value: false, 0, 0.0f or an empty text. A Java
// exception thrown by the method is logged and cleared, and the call then answers its failure
// value too; nothing is ever thrown to the caller.
//
// The single-number helpers differ only in the argument's type, so a plain int literal is
// ambiguous between them: pass 5u for "(I)V" or 5.0f for "(F)V".
class JavaCallHelpers
{
public:
    // "()V"
    static void jniCommonVoidCall(const char* methodName, const char* classPath);
    // "(I)V"; the value reaches Java as the int of the same bits.
    static void jniCommonVoidCall(const char* methodName, const char* classPath, unsigned int value);
    // "(F)V"
    static void jniCommonVoidCall(const char* methodName, const char* classPath, float value);
    // "(Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* text);
    // "(Ljava/lang/String;Z)V"
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, bool flag);
    // "(Ljava/lang/String;J)V"; the value is widened with its sign to the 64-bit Java long.
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, long value);
    // "(Ljava/lang/String;I)V"
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* text, int value);

    // "()Z"; any nonzero answer is true.
    static bool jniCommonBoolCall(const char* methodName, const char* classPath);
    // "(I)Z"
    static bool jniCommonBoolCall(const char* methodName, const char* classPath, unsigned int value);

    // "(Ljava/lang/String;)I"
    static int jniCommonIntCall(const char* methodName, const char* classPath, const char* text);
    // "(Ljava/lang/String;Z)I"
    static int jniCommonIntCall(const char* methodName, const char* classPath, const char* text, bool flag);

    // "()F"
    static float jniCommonFloatCall(const char* methodName, const char* classPath);

    // "()Ljava/lang/String;": a copy of the answer's characters (modified UTF-8); a null answer
    // is an empty text.
    static std::string jniCommonstringcall(const char* methodName, const char* classPath);
};
