#include "engine/director/EngineServices.h"

#include <gtest/gtest.h>

namespace
{

// A test program on the engine runs its tests as the host runs the game: the engine's services
// are made before the first test and ended after the last, in order. A test that takes one down
// makes it again before it ends.
class EngineServicesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        engine::EngineServices::start();
    }
    void TearDown() override
    {
        engine::EngineServices::stop();
    }
};

// GoogleTest owns the environment once it is added.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineServicesEnvironment);

} // namespace
