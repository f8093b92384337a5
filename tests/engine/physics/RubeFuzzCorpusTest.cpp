#include "RubeTestSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The fuzz target's seed corpus, replayed in every build: each seed must load (the seeds are
// there to lead the fuzzer into the building code, not to be refused at the door) and pass
// through the fuzz entry, which loads it twice and steps it, without a fault.
TEST(RubeFuzzCorpus, EverySeedLoadsAndRunsThroughTheFuzzEntry)
{
    const std::filesystem::path dir = std::filesystem::path(ROVASTEL_SOURCE_DIR) / "tests/fuzz/rube/corpus";
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = rubetest::readFile(entry.path());
        engine::RubeScene scene;
        EXPECT_NE(rubetest::mustLoad(scene, text), nullptr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 5u);
}
