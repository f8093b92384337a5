#include "engine/director/EngineServices.h"

// The readers under test reach their files through the engine's services, as in the game: they
// are made once before the first input and live as long as the fuzzer's process.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::EngineServices::start();
    return 0;
}
