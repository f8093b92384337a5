// libFuzzer target for the terrain's segment library: the bytes are both the registry's copy of
// "Difficult.plist" (parsed, then registered the way the loading screen does) and the packaged file
// the course extensions read. The validator judges the map, then a real terrain is built on it in a
// real Box2D world and ridden through a few extensions, so an input the validator lets through but
// the terrain cannot lay out shows up as a crash here.
#include "Classes/HillView.h"
#include "Classes/ListManager.h"
#include "Classes/SegmentLibraryValidator.h"
#include "FuzzFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(FuzzFolder::path().string());
    files->setWritablePath(FuzzFolder::path().string());
    FuzzFolder::write("Difficult.plist", data, size);

    const std::optional<engine::Value> parsed =
        engine::Plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const engine::ValueMap library = parsed && parsed->type() == engine::Value::Type::Map ? parsed->asValueMap()
                                                                                           : engine::ValueMap{};
    const SegmentLibraryValidator::Report report = SegmentLibraryValidator::validate(library);
    static_cast<void>(report.summary());
    ListManager::getInstance()->reset(library, "Difficult");

    engine::Random::shared().seed(size);
    b2World world(b2Vec2(0.0f, -10.0f));
    Hill* hill = Hill::terrainWithWorld(&world);
    hill->retain();
    engine::AutoreleasePool::shared().clear();
    // Ride along the ground laid so far, extending the course as the sensor would.
    for (int extension = 0; extension < 3; ++extension)
    {
        const float endX = hill->view().groundPoints().empty() ? 0.0f : hill->view().groundPoints().back().x;
        for (float x = 0.0f; x <= endX && x < 1.0e6f; x += endX / 8.0f + 1.0f)
        {
            hill->setOffsetX(b2Vec2(x / Hill::kPointsPerMetre, 0.0f));
        }
        hill->limitpassed();
    }
    hill->release();
    engine::AutoreleasePool::shared().clear();
    return 0;
}
