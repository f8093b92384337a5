#include "Classes/AppDelegate.h"

#include "Classes/LoadingScene.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/Renderer.h"

void AppDelegate::initGLContextAttrs()
{
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();

    // A view the host already made is the one used, as it is.
    engine::GLView* view = director->getOpenGLView();
    if (!view)
    {
        view = engine::GLView::create(kWindowTitle);
        director->setOpenGLView(view);
    }

    // Every layout is written against this space; the renderer takes the new viewport at once
    // rather than at the end of the first frame.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    engine::Renderer* renderer = director->getRenderer();
    renderer->setDesignSize(view->getDesignResolutionSize());
    renderer->setViewport(static_cast<int>(view->getFrameSize().width), static_cast<int>(view->getFrameSize().height),
                          view->getViewportRect());

    director->setAnimationInterval(kFrameIntervalSeconds);
    director->runWithScene(LoadingScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}
