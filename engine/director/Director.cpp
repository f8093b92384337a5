#include "engine/director/Director.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ServiceSlot.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{

namespace
{

// Not destroyed at exit unless the host asks: a node released during static destruction must
// not reach a Director that is already gone.
ServiceSlot<Director> g_slot("Director");

// What the texture cache's poll is scheduled for.
const char kTexturePoll = 0;

} // namespace

void Director::createInstance()
{
    g_slot.create([] { return new Director(false); });
}

Director* Director::getInstance()
{
    return g_slot.get([] { return new Director(true); });
}

void Director::destroyInstance()
{
    Director* director = g_slot.live();
    if (!director)
    {
        return;
    }
    // The scenes leave while the Director still answers their exits and clean-ups (so it is
    // still the live one); what is released after that finds no services and has nothing to tell.
    director->m_view.reset();
    // m_view is already null, so reset has no view to put back and the leaving scenes see a zero
    // visible size.
    director->reset();
    delete g_slot.take();
}

Director::Director(bool standIn)
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()), m_renderer(std::make_unique<Renderer>()),
      m_standIn(standIn)
{
    if (m_standIn)
    {
        return;
    }
    registerCoreWork();
    SceneServices::install(this);
    AudioEngine::setFrameCounter([this] { return m_totalFrames; });
}

// Used as a guard that also logs. `what` brings its own verb: "the view is" reads "the view is
// refused" in the log.
bool Director::refusedByStandIn(const char* what) const
{
    if (m_standIn)
    {
        log("Director: no Director is alive; %s refused", what);
    }
    return m_standIn;
}

Director::~Director()
{
    // The constructor's lambda holds a raw `this`, so it is taken out before that pointer dangles.
    AudioEngine::setFrameCounter({});
    if (SceneServices::current() == this)
    {
        SceneServices::install(nullptr);
    }
}

void Director::registerCoreWork()
{
    // The raw pointer is both the schedule's key and the lambda's capture; m_actionManager is
    // never replaced, so it stays valid as long as the Director.
    ActionManager* actions = m_actionManager.get();
    m_scheduler->scheduleUpdate(
        actions, [actions](float dt) { actions->update(dt); }, Scheduler::kSystemPriority);
    // Images decoded in the background reach their callbacks after the actions' step and
    // before any node's update. First, when a scene went last frame (freed at that frame's end,
    // through the pool), the pictures only it showed are unused by now and leave the cache.
    m_scheduler->scheduleUpdate(
        &kTexturePoll,
        [this](float)
        {
            TextureCache* cache = TextureCache::getInstance();
            // The scheduler does not run while the Director is paused, so the flag then stays set
            // and the release waits for the first unpaused frame.
            if (m_sceneWent)
            {
                m_sceneWent = false;
                cache->releaseUnusedPictures();
            }
            if (cache->pendingAsyncCount() > 0)
            {
                cache->pollAsyncResults();
            }
        },
        Scheduler::kSystemPriority + 1);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene)
{
    if (!scene)
    {
        log("Director::runWithScene: no scene");
        return;
    }
    // The stack is tested, not m_runningScene: a second call before the first frame finds the
    // first scene stacked but not yet running.
    if (!m_sceneStack.empty())
    {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
    {
        log("Director::replaceScene: no scene");
        return;
    }
    if (!holdWhileTransitioning(SceneChange::Replace, scene))
    {
        applySceneChange(SceneChange::Replace, scene);
    }
}

void Director::pushScene(Scene* scene)
{
    if (!scene)
    {
        log("Director::pushScene: no scene");
        return;
    }
    if (!holdWhileTransitioning(SceneChange::Push, scene))
    {
        applySceneChange(SceneChange::Push, scene);
    }
}

void Director::popScene()
{
    // No scene is named, because the one to return to is looked up when the change is applied, and
    // a held pop may find a different stack by then.
    if (!holdWhileTransitioning(SceneChange::Pop, nullptr))
    {
        applySceneChange(SceneChange::Pop, nullptr);
    }
}

void Director::finishTransition(Scene* incoming)
{
    if (!incoming)
    {
        log("Director::finishTransition: no scene");
        return;
    }
    // Skips the hold on purpose: the calling transition is still the running scene, so a held
    // request would wait for a transition that can end only through this very request.
    applySceneChange(SceneChange::Replace, incoming);
}

bool Director::holdWhileTransitioning(SceneChange kind, Scene* scene)
{
    if (!isTransitionUnderway())
    {
        return false;
    }
    // The RefPtr keeps the scene alive until its turn; for a pop it is null.
    m_pendingSceneChanges.push_back({kind, RefPtr<Scene>(scene)});
    return true;
}

void Director::applySceneChange(SceneChange kind, Scene* scene)
{
    if (refusedByStandIn("the scene change is"))
    {
        return;
    }
    switch (kind)
    {
    case SceneChange::Replace:
        if (m_sceneStack.empty())
        {
            // With nothing to replace, the scene becomes the first entry of the stack.
            applySceneChange(SceneChange::Push, scene);
            return;
        }
        // Read by a transition in its onEnter; setNextScene decides on clean-up from the stack
        // instead.
        m_sendCleanupToScene = true;
        // From [A], a push of B and a replace by C in one frame leave [A, C] with C next; B never
        // enters.
        m_sceneStack.back() = scene;
        m_nextScene = scene;
        return;
    case SceneChange::Push:
        m_sendCleanupToScene = false;
        m_sceneStack.emplace_back(scene);
        m_nextScene = scene;
        return;
    case SceneChange::Pop:
        if (m_sceneStack.empty())
        {
            return;
        }
        m_sceneStack.pop_back();
        if (m_sceneStack.empty())
        {
            // The last scene is off the stack, but if it is running m_runningScene still holds it
            // until purge sends its exit.
            end();
            return;
        }
        m_sendCleanupToScene = true;
        m_nextScene = m_sceneStack.back();
        return;
    }
}

Scene* Director::getRunningScene() const
{
    return m_runningScene.get();
}

size_t Director::getSceneCount() const
{
    // Follows requests at once, so it can be ahead of getRunningScene() until the frame loop makes
    // the swap.
    return m_sceneStack.size();
}

bool Director::isTransitionUnderway() const
{
    // m_nextScene counts as well, so a transition that was asked for but has not begun is not
    // overwritten by a later request.
    return (m_runningScene && m_runningScene->isTransition()) || (m_nextScene && m_nextScene->isTransition());
}

bool Director::isSendCleanupToScene() const
{
    return m_sendCleanupToScene;
}

void Director::setNextScene()
{
    // Local references keep both scenes alive while their callbacks run.
    const RefPtr<Scene> leaving = m_runningScene;
    const RefPtr<Scene> arriving = m_nextScene;
    // Cleared before the callbacks, so a scene change asked for in an onExit or onEnter survives
    // for the next frame.
    m_nextScene.reset();
    // With A running, a push of B and a pop in one frame make A next again, and A gets neither
    // exit nor entry.
    if (leaving.get() == arriving.get())
    {
        return;
    }
    const bool leavingIsTransition = leaving && leaving->isTransition();
    // Has no null check: the caller must have seen m_nextScene set, as mainLoop does.
    const bool arrivingIsTransition = arriving->isTransition();

    // A transition takes over the exit of the scene it leaves; otherwise the Director sends it.
    if (leaving && !arrivingIsTransition)
    {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
        // A scene still on the stack (pushed under, or pushed and replaced in one frame) keeps
        // its schedules and actions for when it comes back.
        const bool stillStacked = std::any_of(m_sceneStack.begin(), m_sceneStack.end(),
                                              [&](const RefPtr<Scene>& s) { return s.get() == leaving.get(); });
        if (!stillStacked)
        {
            leaving->cleanup();
        }
    }
    // Done before onEnter, so the arriving scene's callbacks already see it as the running scene.
    setRunningScene(arriving);
    // A transition has already brought its incoming scene in.
    if (!leavingIsTransition)
    {
        // Skipped after a transition, whose onEnter entered this scene and whose onExit above sent
        // it onEnterTransitionDidFinish.
        arriving->onEnter();
        arriving->onEnterTransitionDidFinish();
    }
    // The leaving scene is released through the pool: this frame's callbacks may still hold it.
    if (leaving)
    {
        // Balances the release that autorelease leaves to the pool.
        leaving->retain();
        leaving->autorelease();
        m_sceneWent = true;
    }
}

// ---- frame loop ----

void Director::mainLoop(float realDeltaSeconds)
{
    if (m_standIn)
    {
        return;
    }
    // Tested before m_animating, so an end() is carried out even while the loop is stopped.
    if (m_purgeRequested)
    {
        purge();
        // This early return skips the clearing at the bottom of the loop.
        AutoreleasePool::shared().clear();
        return;
    }
    if (m_ended || !m_animating)
    {
        return;
    }
    const bool usable = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0.0f;
    // A delta of 0.5 s becomes 0.1, 0.016 stays as it is, and -0.2 or NaN becomes 0.
    const float delta = m_skipNextDelta || !usable ? 0.0f : std::min(realDeltaSeconds, kMaxDeltaSeconds);
    m_skipNextDelta = false;
    if (!m_paused)
    {
        m_scheduler->update(delta);
    }
    // Comes after the scheduler, so a change asked for in an update takes effect in the same
    // frame, and even while paused.
    if (m_nextScene)
    {
        setNextScene();
    }
    // Changes held back during a transition, one a frame once it is over.
    if (!m_nextScene && !m_pendingSceneChanges.empty() && !isTransitionUnderway())
    {
        // Copied out, because pop_front destroys the entry and its reference to the scene.
        const PendingSceneChange change = m_pendingSceneChanges.front();
        m_pendingSceneChanges.pop_front();
        // This only sets m_nextScene (or asks for the end); the swap follows in the next frame,
        // which spaces held changes one frame apart.
        applySceneChange(change.kind, change.scene.get());
    }
    // Work the renderer has promised for the next drawn frame (a picture to save) forces one.
    if (m_drawingEnabled || m_drawRequested || m_renderer->hasWorkAfterNextDraw())
    {
        drawScene();
    }
    ++m_totalFrames;
    // Last, so objects autoreleased during the frame outlive its drawing.
    AutoreleasePool::shared().clear();
}

void Director::drawScene()
{
    if (m_standIn)
    {
        return;
    }
    // Cleared before drawing, so a request made during the visit draws the next frame too.
    m_drawRequested = false;
    pushViewToRenderer();
    m_renderer->beginFrame();
    if (m_runningScene)
    {
        m_runningScene->visit(*m_renderer, AffineTransform::identity(), false);
    }
    m_renderer->endFrame();
    if (m_view)
    {
        m_view->swapBuffers();
    }
    ++m_drawnFrames;
}

void Director::setDrawingEnabled(bool enabled)
{
    m_drawingEnabled = enabled;
}

bool Director::isDrawingEnabled() const
{
    return m_drawingEnabled;
}

void Director::requestDraw()
{
    m_drawRequested = true;
}

unsigned long long Director::getTotalFrames() const
{
    return m_totalFrames;
}

unsigned long long Director::getDrawnFrames() const
{
    return m_drawnFrames;
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    // A resume without a pause must not cost the next frame its time.
    if (m_paused)
    {
        m_paused = false;
        m_skipNextDelta = true;
    }
}

bool Director::isPaused() const
{
    return m_paused;
}

void Director::stopAnimation()
{
    m_animating = false;
}

void Director::startAnimation()
{
    if (!m_animating)
    {
        m_animating = true;
        m_skipNextDelta = true;
    }
}

bool Director::isAnimating() const
{
    return m_animating;
}

void Director::setAnimationInterval(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
    {
        log("Director::setAnimationInterval: %g s is not a frame interval; keeping %g s", seconds,
            m_animationIntervalSeconds);
        return;
    }
    m_animationIntervalSeconds = seconds;
}

double Director::getAnimationInterval() const
{
    return m_animationIntervalSeconds;
}

void Director::end()
{
    // Only a flag, since the caller may be a callback of a scene that purge would tear down.
    m_purgeRequested = true;
}

bool Director::hasEnded() const
{
    return m_ended;
}

void Director::purge()
{
    // Also cancels an end() still waiting when reset is the caller.
    m_purgeRequested = false;
    const RefPtr<Scene> running = m_runningScene;
    std::vector<RefPtr<Scene>> stack;
    // Exit callbacks see an empty stack, so a popScene from one of them does nothing.
    stack.swap(m_sceneStack);
    setRunningScene(nullptr);
    m_nextScene.reset();
    m_pendingSceneChanges.clear();
    if (running)
    {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    for (auto& scene : stack)
    {
        // Scenes under the running one got their onExit when they were covered, so only clean-up
        // is left; the running one has had both.
        if (scene.get() != running.get())
        {
            scene->cleanup();
        }
    }
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleEverything();
    // unscheduleEverything also removed the action step and the texture poll.
    registerCoreWork();
    m_eventDispatcher->removeAllEventListeners();
    NotificationCenter::getInstance()->removeAllObservers();
    if (m_view)
    {
        m_view->end();
    }
    m_ended = true;
}

void Director::setRunningScene(RefPtr<Scene> scene)
{
    // Each change of m_runningScene goes through here, which keeps the dispatcher's raw pointer in
    // step with it.
    m_runningScene = std::move(scene);
    m_eventDispatcher->setRunningScene(m_runningScene.get());
}

// The renderer draws the design space into the view's show-all rectangle; both follow the
// window's size and the design resolution the game set, so they are handed over every frame.
void Director::pushViewToRenderer()
{
    if (!m_view)
    {
        return;
    }
    const Size frame = m_view->getFrameSize();
    m_renderer->setViewport(static_cast<int>(frame.width), static_cast<int>(frame.height), m_view->getViewportRect());
    m_renderer->setDesignSize(m_view->getDesignResolutionSize());
}

// ---- view ----

void Director::setOpenGLView(GLView* view)
{
    if (view && refusedByStandIn("the view is"))
    {
        return;
    }
    m_view = view;
}

GLView* Director::getOpenGLView() const
{
    return m_view.get();
}

Size Director::getWinSize() const
{
    return m_view ? m_view->getDesignResolutionSize() : Size();
}

Size Director::getVisibleSize() const
{
    return m_view ? m_view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const
{
    return m_view ? m_view->getVisibleOrigin() : Vec2();
}

// ---- services ----

Scheduler* Director::getScheduler() const
{
    return m_scheduler.get();
}

ActionManager* Director::getActionManager() const
{
    return m_actionManager.get();
}

EventDispatcher* Director::getEventDispatcher() const
{
    return m_eventDispatcher.get();
}

Renderer* Director::getRenderer() const
{
    return m_renderer.get();
}

// ---- SceneServices ----

Scheduler& Director::scheduler()
{
    return *m_scheduler;
}

ActionManager& Director::actionManager()
{
    return *m_actionManager;
}

Renderer& Director::renderer()
{
    return *m_renderer;
}

Size Director::visibleSize() const
{
    return getVisibleSize();
}

void Director::treeOrderChanged()
{
    m_eventDispatcher->markOrderDirty();
}

void Director::visibilityChanged()
{
    m_eventDispatcher->markVisibleOrderDirty();
}

void Director::nodeGone(Node* node)
{
    m_eventDispatcher->removeEventListenersForTarget(node);
}

void Director::reset()
{
    // Holds the view while m_view is null, so purge does not tell it to end.
    const RefPtr<GLView> view = m_view;
    m_view.reset();
    purge();
    m_view = view;
    m_scheduler->setTimeScale(1.0f);
    // A TransitionScene switches the dispatcher off while it runs, so the state left behind may be
    // off.
    m_eventDispatcher->setEnabled(true);
    m_sendCleanupToScene = false;
    m_sceneWent = false;
    m_animationIntervalSeconds = 1.0 / 60.0;
    m_totalFrames = 0;
    m_drawnFrames = 0;
    m_paused = false;
    m_animating = true;
    m_skipNextDelta = false;
    m_drawingEnabled = true;
    m_drawRequested = false;
    // purge has just set this, and mainLoop would return at once if it stayed.
    m_ended = false;
    AutoreleasePool::shared().clear();
}

} // namespace engine
