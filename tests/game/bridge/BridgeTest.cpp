#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestVm.h"
#include "Classes/JavaCallHelpers.h"
#include "Classes/NativeUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "tests/engine/platform/LogCapture.h"

using engine::JavaBridge;

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit stops every thread to scan memory, and the VM's threads fault when
// stopped that way; what the VM holds until the process ends is not ours to check anyway.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{

using Lines = std::vector<std::string>;

// One operation of the bridge, as the game calls it.
struct Operation
{
    const char* name;
    std::function<void()> call;
    Lines expected; // what the host's class records
};

std::vector<Operation> everyOperation()
{
    return {
        {"isSignedIn", [] { NativeUtils::isSignedIn(); }, {"isSignedIn ()Z"}},
        {"signIn", [] { NativeUtils::signIn(); }, {"gameServicesSignIn ()V"}},
        {"signOut", [] { NativeUtils::signOut(); }, {"gameServicesSignOut ()V"}},
        {"submitScore",
         [] { NativeUtils::submitScore("leaderboardid", 12345); },
         {"submitScore (Ljava/lang/String;J)V leaderboardid 12345"}},
        {"submitScore negative",
         [] { NativeUtils::submitScore("leaderboardid", -7); },
         {"submitScore (Ljava/lang/String;J)V leaderboardid -7"}},
        {"submitScore lowest int",
         [] { NativeUtils::submitScore("leaderboardid", INT_MIN); },
         {"submitScore (Ljava/lang/String;J)V leaderboardid -2147483648"}},
        {"unlockAchievement",
         [] { NativeUtils::unlockAchievement("first"); },
         {"unlockAchievement (Ljava/lang/String;)V first"}},
        {"incrementAchievement",
         [] { NativeUtils::incrementAchievement("steps", -3); },
         {"incrementAchievement (Ljava/lang/String;I)V steps -3"}},
        {"showAchievements", [] { NativeUtils::showAchievements(); }, {"showAchievements ()V"}},
        {"showLeaderboards", [] { NativeUtils::showLeaderboards(); }, {"showLeaderboards ()V"}},
        {"showLeaderboard",
         [] { NativeUtils::showLeaderboard("leaderboardid"); },
         {"showLeaderboard (Ljava/lang/String;)V leaderboardid"}},
        {"initAd", [] { NativeUtils::initAd(); }, {}},
        {"showAd", [] { NativeUtils::showAd(); }, {"showAd ()V"}},
        {"hideAd", [] { NativeUtils::hideAd(); }, {"hideAd ()V"}},
        {"rateApp", [] { NativeUtils::rateApp(); }, {"rate ()V"}},
        {"moreApps", [] { NativeUtils::moreApps(); }, {"moreApps ()V"}},
        {"share",
         [] { NativeUtils::share(std::string("ride with me")); },
         {"share (Ljava/lang/String;)V ride with me"}},
        {"facebookLogin", [] { NativeUtils::facebookLogin(); }, {"facebookLogin ()V"}},
        {"showInterstitialAD", [] { NativeUtils::showInterstitialAD(); }, {"showInterstitialAd ()V"}},
        {"googlePlay", [] { NativeUtils::googlePlay("play"); }, {"googlePlay (Ljava/lang/String;)V play"}},
        {"appTracker", [] { NativeUtils::appTracker("menu"); }, {"appTracker (Ljava/lang/String;)V menu"}},
        {"vibrate", [] { NativeUtils::vibrate(); }, {"vibrate ()V"}},
        {"facebookLeaderboard", [] { NativeUtils::facebookLeaderboard(); }, {"facebookLeaderboard ()V"}},
        {"onBackPressed", [] { NativeUtils::onBackPressed(); }, {"onBackPressed ()V"}},
        {"shareText", [] { NativeUtils::shareText(); }, {"shareText ()V"}},
        {"clickRate", [] { NativeUtils::clickRate(); }, {"clickRate ()V"}},
        {"gift", [] { NativeUtils::gift(); }, {"gift ()V"}},
    };
}

// The VM's checks of JNI use write their warnings to standard output; this catches them for the
// length of one test, passes them on, and lets the test fail on them.
class StdoutCapture
{
public:
    StdoutCapture() : m_file(::testing::TempDir() + "bridge-stdout-" + std::to_string(getpid()) + ".txt")
    {
        // Should the VM stop the process (a fatal misuse of JNI), its last words are in this file.
        std::fprintf(stderr, "the VM's output during this test goes to %s\n", m_file.c_str());
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(m_file.c_str(), "w");
        if (file != nullptr)
        {
            dup2(fileno(file), STDOUT_FILENO);
            std::fclose(file);
        }
    }
    ~StdoutCapture()
    {
        finish();
    }

    // Restores standard output and answers what was written to it meanwhile.
    std::string finish()
    {
        if (m_saved < 0)
        {
            return m_text;
        }
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
        std::ifstream in(m_file);
        std::ostringstream text;
        text << in.rdbuf();
        m_text = text.str();
        std::remove(m_file.c_str());
        std::fputs(m_text.c_str(), stdout);
        return m_text;
    }

private:
    std::string m_file;
    int m_saved = -1;
    std::string m_text;
};

// Plain JNI on the test's side, so that what the host's class saw is read without the code
// under test.
class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(bridgeTestVm(), nullptr);
        JavaBridge::setJavaVM(bridgeTestVm());
        JavaBridge::setClassLoader(nullptr);
        m_env = JavaBridge::getEnv();
        ASSERT_NE(m_env, nullptr);
        m_hostClass = m_env->FindClass(NativeUtils::kClassPath);
        ASSERT_NE(m_hostClass, nullptr);
        takeCalls();
        setSignedIn(false);
        m_stdout = std::make_unique<StdoutCapture>();
    }

    void TearDown() override
    {
        if (m_stdout != nullptr)
        {
            const std::string vmOutput = m_stdout->finish();
            EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << "the VM's JNI checks complained";
        }
        JavaBridge::setClassLoader(nullptr);
        if (m_env != nullptr)
        {
            for (jobject ref : m_refs)
            {
                m_env->DeleteLocalRef(ref);
            }
            if (m_hostClass != nullptr)
            {
                m_env->DeleteLocalRef(m_hostClass);
            }
        }
    }

    // What a copy of the host's class recorded since the last take (the copy on the class path
    // when none is named).
    Lines takeCalls(jclass copy = nullptr)
    {
        return takeRecordedCalls(m_env, copy != nullptr ? copy : m_hostClass);
    }

    void setSignedIn(bool value)
    {
        jmethodID set = m_env->GetStaticMethodID(m_hostClass, "setSignedIn", "(Z)V");
        m_env->CallStaticVoidMethod(m_hostClass, set, static_cast<jboolean>(value));
        EXPECT_FALSE(m_env->ExceptionCheck());
    }

    bool textsStillReachable()
    {
        jmethodID probe = m_env->GetStaticMethodID(m_hostClass, "textsStillReachable", "()Z");
        const bool reachable = m_env->CallStaticBooleanMethod(m_hostClass, probe) != JNI_FALSE;
        EXPECT_FALSE(m_env->ExceptionCheck());
        return reachable;
    }

    // A class loader of its own over `folder`, with no parent but the VM's boot classes: over the
    // test's classes it holds a second, separate copy of the host's class; over an empty folder
    // it has no such class at all.
    jobject isolatedLoader(const std::string& folder)
    {
        jmethodID make =
            m_env->GetStaticMethodID(m_hostClass, "isolatedLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
        jstring path = m_env->NewStringUTF(folder.c_str());
        jobject loader = m_env->CallStaticObjectMethod(m_hostClass, make, path);
        EXPECT_FALSE(m_env->ExceptionCheck());
        m_env->DeleteLocalRef(path);
        m_refs.push_back(loader);
        return loader;
    }

    // The host's class as `loader` sees it.
    jclass classIn(jobject loader)
    {
        jmethodID find =
            m_env->GetStaticMethodID(m_hostClass, "hostClassIn", "(Ljava/lang/ClassLoader;)Ljava/lang/Class;");
        auto copy = static_cast<jclass>(m_env->CallStaticObjectMethod(m_hostClass, find, loader));
        EXPECT_FALSE(m_env->ExceptionCheck());
        m_refs.push_back(copy);
        return copy;
    }

    JNIEnv* m_env = nullptr;
    jclass m_hostClass = nullptr;
    std::unique_ptr<StdoutCapture> m_stdout;
    std::vector<jobject> m_refs;
};

} // namespace

// The desktop default: no VM at all. Every service is absent and nothing breaks.
TEST(BridgeWithoutVm, EveryOperationIsANoOpWithItsFailureValue)
{
    JavaVM* const before = JavaBridge::getJavaVM();
    JavaBridge::setJavaVM(nullptr);
    {
        LogCapture log;
        for (const Operation& operation : everyOperation())
        {
            SCOPED_TRACE(operation.name);
            operation.call();
        }
        EXPECT_FALSE(NativeUtils::isSignedIn());
        EXPECT_FALSE(JavaCallHelpers::jniCommonBoolCall("isOdd", NativeUtils::kClassPath, 3u));
        EXPECT_EQ(JavaCallHelpers::jniCommonIntCall("lengthOf", NativeUtils::kClassPath, "four"), 0);
        EXPECT_EQ(JavaCallHelpers::jniCommonIntCall("lengthIf", NativeUtils::kClassPath, "four", true), 0);
        EXPECT_EQ(JavaCallHelpers::jniCommonFloatCall("half", NativeUtils::kClassPath), 0.0f);
        EXPECT_EQ(JavaCallHelpers::jniCommonstringcall("greeting", NativeUtils::kClassPath), "");
        EXPECT_TRUE(log.contains("no Java VM; hideAd()V of com/brevtalon/utils/NativeUtils skipped")) << log.all();
    }
    JavaBridge::setJavaVM(before);
}

// Each operation calls its own method, with the signature of the host's contract and the
// arguments the game gave; the host's class has decoys with near signatures that would record
// themselves instead. initAd calls nothing.
TEST_F(BridgeTest, EachOperationReachesItsMethodWithItsSignatureAndArguments)
{
    for (const Operation& operation : everyOperation())
    {
        SCOPED_TRACE(operation.name);
        operation.call();
        EXPECT_EQ(takeCalls(), operation.expected);
    }
}

TEST_F(BridgeTest, SignedInIsWhatTheHostAnswers)
{
    setSignedIn(true);
    EXPECT_TRUE(NativeUtils::isSignedIn());
    setSignedIn(false);
    EXPECT_FALSE(NativeUtils::isSignedIn());
    EXPECT_EQ(takeCalls(), (Lines{"isSignedIn ()Z", "isSignedIn ()Z"}));
}

// The helpers the game does not use yet: their arguments arrive converted, their answers come
// back (a returned text as modified UTF-8, a null one as an empty text).
TEST_F(BridgeTest, OtherHelpersConvertTheirArgumentsAndAnswers)
{
    const char* cls = NativeUtils::kClassPath;
    struct Case
    {
        const char* name;
        std::function<std::string()> call;
        std::string answer;
        std::string recorded;
    };
    const Case cases[] = {
        {"int", [&] { return JavaCallHelpers::jniCommonVoidCall("takeInt", cls, 7u), std::string(); }, "",
         "takeInt (I)V 7"},
        {"float", [&] { return JavaCallHelpers::jniCommonVoidCall("takeFloat", cls, 0.25f), std::string(); }, "",
         "takeFloat (F)V 0.25"},
        {"text and flag",
         [&] { return JavaCallHelpers::jniCommonVoidCall("takeTextAndFlag", cls, "t", true), std::string(); }, "",
         "takeTextAndFlag (Ljava/lang/String;Z)V t true"},
        {"bool of int", [&] { return std::to_string(JavaCallHelpers::jniCommonBoolCall("isOdd", cls, 3u)); }, "1",
         "isOdd (I)Z 3"},
        {"int of text", [&] { return std::to_string(JavaCallHelpers::jniCommonIntCall("lengthOf", cls, "abcd")); }, "4",
         "lengthOf (Ljava/lang/String;)I abcd"},
        {"int of text and flag",
         [&] { return std::to_string(JavaCallHelpers::jniCommonIntCall("lengthIf", cls, "abc", false)); }, "-1",
         "lengthIf (Ljava/lang/String;Z)I abc false"},
        {"float answer", [&] { return std::to_string(JavaCallHelpers::jniCommonFloatCall("half", cls)); },
         std::to_string(0.5f), "half ()F"},
        {"text answer", [&] { return JavaCallHelpers::jniCommonstringcall("greeting", cls); },
         "gr\xc3\xbc\xc3\x9f dich \xe2\x9c\x93", "greeting ()Ljava/lang/String;"},
        {"null text answer", [&] { return JavaCallHelpers::jniCommonstringcall("nothing", cls); }, "",
         "nothing ()Ljava/lang/String;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(takeCalls(), Lines{c.recorded});
    }
}

// A call that cannot be made runs no Java code, answers its failure value, says why in the log,
// and leaves nothing pending that would break the next call.
TEST_F(BridgeTest, MissingClassMethodOrTextIsANoOpWithItsFailureValue)
{
    struct Case
    {
        const char* name;
        std::function<bool()> callAnswersFailure;
        const char* logged;
    };
    const Case cases[] = {
        {"missing class",
         [] { return !JavaCallHelpers::jniCommonBoolCall("isSignedIn", "com/brevtalon/utils/Missing"); },
         "class com/brevtalon/utils/Missing not found"},
        {"missing method", [] { return !JavaCallHelpers::jniCommonBoolCall("noSuchMethod", NativeUtils::kClassPath); },
         "static method noSuchMethod()Z not found"},
        {"method with another signature",
         [] { return !JavaCallHelpers::jniCommonBoolCall("hideAd", NativeUtils::kClassPath); },
         "static method hideAd()Z not found"},
        {"int from a void method",
         [] { return JavaCallHelpers::jniCommonIntCall("showLeaderboard", NativeUtils::kClassPath, "id") == 0; },
         "static method showLeaderboard(Ljava/lang/String;)I not found"},
        {"text from a missing method",
         [] { return JavaCallHelpers::jniCommonstringcall("noText", NativeUtils::kClassPath).empty(); },
         "static method noText()Ljava/lang/String; not found"},
        {"null text",
         []
         {
             NativeUtils::submitScore(nullptr, 5);
             return true;
         },
         "submitScore(Ljava/lang/String;J)V of com/brevtalon/utils/NativeUtils called without its text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(c.callAnswersFailure());
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
        EXPECT_EQ(takeCalls(), Lines{});

        NativeUtils::hideAd();
        EXPECT_EQ(takeCalls(), Lines{"hideAd ()V"});
    }
}

// With the host's class absent from the application's class loader, every operation does
// nothing and isSignedIn is false, even while the class elsewhere in the VM would say yes.
TEST_F(BridgeTest, ClassAbsentMakesEveryOperationANoOp)
{
    setSignedIn(true);
    JavaBridge::setClassLoader(isolatedLoader(ROVASTEL_BINARY_DIR "/no-such-classes"));
    LogCapture log;
    for (const Operation& operation : everyOperation())
    {
        SCOPED_TRACE(operation.name);
        operation.call();
    }
    EXPECT_FALSE(NativeUtils::isSignedIn());
    EXPECT_TRUE(log.contains("class com/brevtalon/utils/NativeUtils not found")) << log.all();
    EXPECT_EQ(takeCalls(), Lines{});
}

// Nothing is cached or deduplicated: two calls are two lookups and two calls, and a lookup after
// the application's class loader changed finds the class the new loader holds.
TEST_F(BridgeTest, EveryCallLooksItsMethodUpAfresh)
{
    NativeUtils::shareText();
    NativeUtils::shareText();
    EXPECT_EQ(takeCalls(), (Lines{"shareText ()V", "shareText ()V"}));

    jobject first = isolatedLoader(ROVASTEL_BRIDGE_CLASSES);
    jobject second = isolatedLoader(ROVASTEL_BRIDGE_CLASSES);
    JavaBridge::setClassLoader(first);
    NativeUtils::shareText();
    JavaBridge::setClassLoader(second);
    NativeUtils::shareText();
    NativeUtils::gift();

    EXPECT_EQ(takeCalls(classIn(first)), Lines{"shareText ()V"});
    EXPECT_EQ(takeCalls(classIn(second)), (Lines{"shareText ()V", "gift ()V"}));
    EXPECT_EQ(takeCalls(), Lines{});
}

// The test's thread never returns to Java, so a local reference the bridge kept would keep its
// string alive for good. The probe itself is checked first: a reference held here does keep one.
TEST_F(BridgeTest, ReleasesTheJavaStringsOfEveryCall)
{
    jmethodID share = m_env->GetStaticMethodID(m_hostClass, "share", "(Ljava/lang/String;)V");
    jstring held = m_env->NewStringUTF("held by the test");
    m_env->CallStaticVoidMethod(m_hostClass, share, held);
    ASSERT_FALSE(m_env->ExceptionCheck());
    EXPECT_TRUE(textsStillReachable());
    m_env->DeleteLocalRef(held);
    EXPECT_FALSE(textsStillReachable());

    const std::function<void()> calls[] = {
        [] { NativeUtils::share(std::string("a text")); },
        [] { NativeUtils::submitScore("leaderboardid", 3); },
        [] { JavaCallHelpers::jniCommonIntCall("lengthIf", NativeUtils::kClassPath, "abc", true); },
        [] { JavaCallHelpers::jniCommonstringcall("greeting", NativeUtils::kClassPath); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
    {
        SCOPED_TRACE(i);
        calls[i]();
        EXPECT_FALSE(textsStillReachable());
    }
    takeCalls();
}

// The host's methods must not throw; one that does is logged and cleared, its call answers the
// failure value, and the next call works.
TEST_F(BridgeTest, ThrowingMethodIsLoggedClearedAndAnswersItsFailureValue)
{
    LogCapture log;
    JavaCallHelpers::jniCommonVoidCall("explode", NativeUtils::kClassPath);
    EXPECT_TRUE(log.contains("java.lang.IllegalStateException: explode was asked to")) << log.all();
    EXPECT_FALSE(JavaCallHelpers::jniCommonBoolCall("explodeSignedIn", NativeUtils::kClassPath));
    EXPECT_EQ(JavaCallHelpers::jniCommonstringcall("explodeText", NativeUtils::kClassPath), "");
    NativeUtils::hideAd();
    EXPECT_EQ(takeCalls(),
              (Lines{"explode ()V", "explodeSignedIn ()Z", "explodeText ()Ljava/lang/String;", "hideAd ()V"}));
}

// A thread the VM does not know yet is attached for its calls and detached when it ends.
TEST_F(BridgeTest, CallsFromAnotherThreadReachTheHost)
{
    bool signedIn = true;
    std::thread other(
        [&]
        {
            NativeUtils::vibrate();
            signedIn = NativeUtils::isSignedIn();
        });
    other.join();
    EXPECT_FALSE(signedIn);
    EXPECT_EQ(takeCalls(), (Lines{"vibrate ()V", "isSignedIn ()Z"}));
}

TEST_F(BridgeTest, SecondVmIsRefused)
{
    std::string error;
    EXPECT_FALSE(JavaBridge::startVirtualMachine(ROVASTEL_BRIDGE_CLASSES, {}, error));
    EXPECT_NE(error.find("already started"), std::string::npos) << error;
    EXPECT_EQ(JavaBridge::getJavaVM(), bridgeTestVm());
}
