/*
 * Starts the director after the task fixture is ready and stops it before that goes.
 */
#include "ScreenFixture.h"

#include "engine/platform/FileUtils.h"

void ScreenFixture::SetUp()
{
    TaskFixture::SetUp();
    engine::FileUtils::getInstance()->setAssetsRoot(shippedAssets());
    startDirector();
}

void ScreenFixture::TearDown()
{
    stopDirector();
    TaskFixture::TearDown();
}
