#include "Classes/AppDelegate.h"

#include "Classes/LoadingScene.h"
#include "Classes/SavedKeys.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/MessageBox.h"

namespace
{

// What a player is told when the saved progress cannot be opened this launch (a full disk, a
// read-only folder): it is not lost, but nothing of this launch will be kept.
const char* const kUnsavedTitle = "Progress not saved";
const char* const kUnsavedText = "Your saved progress could not be opened (is the\n"
                                 "disk full or read-only?). It is kept safe, but this\n"
                                 "game will not be saved; the next start tries again.";

} // namespace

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
    // A kill in the middle of a write (the end-of-ride picture, the task list) leaves its
    // temporary file behind; nothing else would ever remove it.
    engine::FileUtils::getInstance()->removeLeftoverTemporaries();
    director->runWithScene(LoadingScene::createScene());
    tellWhenProgressIsNotKept();
    return true;
}

void AppDelegate::tellWhenProgressIsNotKept()
{
    // The store opens on its first read; reading now tells the player at once, on the loading
    // screen, rather than after a ride whose coins would then silently vanish.
    SavedKeys::get(SavedKeys::isFirst);
    if (!engine::SettingsStore::getInstance()->openFailure().empty())
    {
        engine::MessageBox::show(kUnsavedTitle, kUnsavedText);
    }
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}

void AppDelegate::startDecodingPictures()
{
    LoadingScene::prefetchPictures();
}
