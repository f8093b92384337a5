/*
 * Puts the showcase on screen at launch and stops or restarts the director's animation as the
 * application leaves or regains the foreground. The surface attributes must be set before launch
 * creates the view, because the view's context is made with them. Launch then needs a view before
 * it can set the design resolution, and it runs the scene last. It reports false when the view or
 * the scene cannot be made.
 */
#include "host/desktop/ShowcaseApplication.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "host/desktop/ShowcaseScene.h"

namespace host
{

void ShowcaseApplication::initGLContextAttrs()
{
    engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool ShowcaseApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    // A view the director already holds is kept; only its design resolution is set again below.
    if (director->getOpenGLView() == nullptr)
    {
        engine::GLView* view = engine::GLView::create("Rovastel engine showcase");
        if (view == nullptr)
        {
            return false;
        }
        director->setOpenGLView(view);
    }
    director->getOpenGLView()->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60.0);
    engine::Scene* scene = ShowcaseScene::createScene();
    if (scene == nullptr)
    {
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void ShowcaseApplication::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void ShowcaseApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}

} // namespace host
