#include "engine/director/EngineServices.h"

#include <benchmark/benchmark.h>

// Every benchmark program runs as the host runs the game: the engine's services are made before
// the first benchmark and ended after the last, in order.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    engine::EngineServices::start();
    benchmark::RunSpecifiedBenchmarks();
    engine::EngineServices::stop();
    benchmark::Shutdown();
    return 0;
}
