/*
 * Gives each store test a start with no message box up, an empty record of shown boxes and the
 * same random sequence, so results don't depend on which test ran before.
 */
#include "StoreFixture.h"

#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MessageBox.h"

StoreFixture::StoreFixture() : GameScreenFixture("store") {}

void StoreFixture::SetUp()
{
    GameScreenFixture::SetUp();
    engine::MessageBox::dismissAll();
    engine::MessageBox::clearShown();
    engine::Random::shared().seed(engine::Random::kDefaultSeed);
}

void StoreFixture::TearDown()
{
    engine::MessageBox::dismissAll();
    engine::MessageBox::clearShown();
    GameScreenFixture::TearDown();
}

std::string StoreFixture::textureOf(const engine::Node* node)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    // A null node, a node that is no sprite and a sprite without a texture all give the empty
    // string.
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}
