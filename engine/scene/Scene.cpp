/*
 * Builds a scene whose size is fixed at init from the installed services, or is a default Size
 * when none are installed.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneServices.h"

namespace engine
{

Scene* Scene::create()
{
    return makeAutoreleased<Scene>();
}

bool Scene::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const SceneServices* services = SceneServices::current();
    setContentSize(services ? services->visibleSize() : Size());
    return true;
}

bool Scene::isTransition() const
{
    return false;
}

} // namespace engine
