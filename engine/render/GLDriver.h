#pragma once

#include <string>

namespace engine
{

// The GL driver behind the current context, for the host: what it is, and waiting for it. Every
// call does nothing (or answers empty) without a current context. Main thread only.
class GLDriver
{
public:
    // The driver's own name for its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)", say).
    static std::string rendererName();
    // Hands the commands issued so far to the GPU without waiting for them.
    static void flush();
    // Waits until the GPU has finished every command issued so far.
    static void finish();
};

} // namespace engine
