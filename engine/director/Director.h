#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/SceneServices.h"

#include <deque>
#include <memory>
#include <vector>

namespace engine
{

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Runs the game: holds the running scene and the stack of scenes under it, the frame loop, and
// the process-wide services of the core (scheduler, action manager, event dispatcher, renderer,
// GL view). One per process: `createInstance()` makes it, `destroyInstance()` ends it (the host
// does, before the caches it drops textures into and before SDL stops; see EngineServices); main
// thread only. While it lives it is the node tree's SceneServices.
//
// Without a live one, `getInstance()` answers a stand-in (see ServiceSlot) that is nobody's
// SceneServices and runs nothing: it refuses every scene change and a view (logged), its frame
// loop and drawing do nothing, and its scheduler, dispatcher and renderer are never driven.
//
// The host calls `mainLoop(realDeltaSeconds)` once a frame, after dispatching that frame's input.
// One frame does, in this order:
//   1. nothing at all while the frame loop is stopped (background) or after `end`;
//   2. unless paused, the scheduler's work in scaled time: actions first, then the texture
//      cache's finished loads, then node updates, then timed callbacks (see Scheduler). A
//      frame's delta counts as at most `kMaxDeltaSeconds` (a breakpoint, a stalled disk), so the
//      game's physics never takes one giant step; a negative or non-finite delta counts as 0;
//   3. the scene change requested since the last frame, if any: the leaving scene gets
//      onExitTransitionDidStart / onExit (and cleanup when it is replaced or popped, not when
//      something is pushed over it), the arriving one onEnter / onEnterTransitionDidFinish.
//      Requests made from a callback therefore never pull a scene out from under itself, and
//      when several are made in one frame the last wins;
//   4. drawing, when drawing is enabled or a picture was asked for (`requestDraw`, or work the
//      renderer holds for its next drawn frame), into the view's show-all rectangle: the
//      Director hands the renderer the view's frame size, viewport and design size first;
//   5. the frame count goes up and the autorelease pool is emptied.
// The first frame after `resume` or `startAnimation` advances time by zero, so time spent
// paused or in the background never reaches the game.
//
// Transitions: a transition is a Scene whose `isTransition()` is true, holding the outgoing and
// incoming scenes. Replacing (or pushing) with a transition leaves the outgoing scene's exit to
// the transition; when the transition replaces itself with the incoming scene, the Director
// does not send that scene a second onEnter. `isTransitionUnderway()` tells the two apart.
// A transition ends by calling `finishTransition` with its incoming scene. Any other scene change
// asked for while a transition is under way (replace, push or pop; another transition too) waits
// until that transition is over and is then carried out, one change a frame, in the order asked.
class Director final : private SceneServices
{
public:
    // The longest step a frame advances time by.
    static constexpr float kMaxDeltaSeconds = 0.1f;

    static void createInstance();
    static Director* getInstance();
    // Every scene leaves (with its exit and clean-up), then the Director and its services go.
    static void destroyInstance();

    // ---- scenes ----
    // The first scene; the same as replaceScene when a scene already runs.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Runs `scene` over the current one, which stops (onExit) but stays alive on the stack.
    void pushScene(Scene* scene);
    // Back to the scene under the top one; with nothing under it, the same as `end`.
    void popScene();
    // For transitions: hand over to `incoming` at the end (a replace that is never held back).
    void finishTransition(Scene* incoming);
    // The scene drawn and updated now (nullptr before the first frame after runWithScene).
    Scene* getRunningScene() const;
    // Scenes on the stack, the running one included.
    size_t getSceneCount() const;
    bool isTransitionUnderway() const;
    // Whether the scene being left is to be cleaned up (true for replace and pop, false for
    // push): read by transitions when they let go of their outgoing scene.
    bool isSendCleanupToScene() const;

    // ---- frame loop ----
    void mainLoop(float realDeltaSeconds);
    // Draws the running scene now (the host may call it to redraw without advancing time).
    void drawScene();
    // Headless runs switch drawing off; `requestDraw` still has the next frame drawn (for a
    // screenshot, say). Both are on/off for the whole frame loop, not for one scene.
    void setDrawingEnabled(bool enabled);
    bool isDrawingEnabled() const;
    void requestDraw() override;
    unsigned long long getTotalFrames() const;
    unsigned long long getDrawnFrames() const;

    // Scheduler and actions stand still; drawing and input go on.
    void pause();
    void resume();
    bool isPaused() const;
    // Background and foreground: while stopped, `mainLoop` does nothing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;
    // The frame interval the host should keep, in seconds (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    // Ends the run at the next frame: every scene leaves and is cleaned up, all schedules,
    // actions and listeners are dropped and the view is told to close.
    void end();
    bool hasEnded() const;

    // ---- view ----
    // The view sets the design resolution and so the visible size; retained.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const;
    // The design resolution (1280 × 720 for the game); zero without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // ---- services ----
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    Renderer* getRenderer() const;

    // Back to a fresh start, for tests: every scene (running, stacked, pending) is dropped
    // with its exit and clean-up, every schedule, action, listener and observer is removed,
    // the time scale is 1, the loop runs unpaused at 1/60 s, drawing is on and the frame counts
    // are 0. The view is kept.
    void reset();

private:
    // The stand-in is nobody's SceneServices and has no work scheduled.
    explicit Director(bool standIn);
    ~Director();
    // Whether this is the stand-in, which logs what it refuses.
    bool refusedByStandIn(const char* what) const;
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    enum class SceneChange
    {
        Replace,
        Push,
        Pop,
    };
    struct PendingSceneChange
    {
        SceneChange kind;
        RefPtr<Scene> scene;
    };

    // Holds the change back when a transition is under way; true when it was held.
    bool holdWhileTransitioning(SceneChange kind, Scene* scene);
    void applySceneChange(SceneChange kind, Scene* scene);
    void setNextScene();
    void purge();
    void registerCoreWork();
    void setRunningScene(RefPtr<Scene> scene);
    void pushViewToRenderer();

    // SceneServices: what the node tree asks of the Director.
    Scheduler& scheduler() override;
    ActionManager& actionManager() override;
    Renderer& renderer() override;
    Size visibleSize() const override;
    void treeOrderChanged() override;
    void visibilityChanged() override;
    void nodeGone(Node* node) override;

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<Renderer> m_renderer;
    RefPtr<GLView> m_view;

    std::vector<RefPtr<Scene>> m_sceneStack;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::deque<PendingSceneChange> m_pendingSceneChanges;
    bool m_sendCleanupToScene = false;
    // A scene went in the last frame: once it is freed, the texture cache drops the pictures
    // only it showed.
    bool m_sceneWent = false;

    double m_animationIntervalSeconds = 1.0 / 60.0;
    unsigned long long m_totalFrames = 0;
    unsigned long long m_drawnFrames = 0;
    bool m_paused = false;
    bool m_animating = true;
    bool m_skipNextDelta = false;
    bool m_drawingEnabled = true;
    bool m_drawRequested = false;
    bool m_purgeRequested = false;
    bool m_ended = false;
    bool m_standIn = false;
};

} // namespace engine
