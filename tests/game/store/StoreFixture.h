#pragma once

#include "GameScreenFixture.h"

#include "engine/scene/Node.h"

#include <string>

// A game-screen fixture with no message box up and the shared random source at its default
// seed: for driving the bike selection, the store and the results frame by frame with taps and
// keys as a player would.
class StoreFixture : public GameScreenFixture
{
public:
    StoreFixture();

    // The texture file a sprite shows ("" for none).
    static std::string textureOf(const engine::Node* sprite);

protected:
    void SetUp() override;
    void TearDown() override;
};
