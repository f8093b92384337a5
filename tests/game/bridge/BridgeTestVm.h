#pragma once

#include <jni.h>

#include <string>
#include <vector>

// The bridge tests' Java side: one VM per process with the tests' stand-in classes on its class
// path, and what those classes recorded, read with plain JNI so that reading never goes through
// the code under test.

// The process's one VM, started by the first test that needs it (a test failure and nullptr when
// it cannot be started). -Xcheck:jni makes the VM stop the process on a misuse of JNI (a call
// with an exception pending, an environment used on the wrong thread).
JavaVM* bridgeTestVm();

// The lines a copy of the stand-in services class recorded since the last take, oldest first,
// each "method signature arguments..."; the host activity's stand-in records into the same list.
std::vector<std::string> takeRecordedCalls(JNIEnv* env, jclass services);
