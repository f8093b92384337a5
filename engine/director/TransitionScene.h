#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine
{

// The base of the scene transitions: a scene the Director runs in place of the incoming scene
// while the outgoing one is animated away over a duration (scaled seconds), after which it
// hands over to the incoming scene. Use it like a scene:
//   Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainMenu::scene()));
//
// While it runs, both scenes are drawn (the subclass says how) and both keep their actions and
// schedules going, but no touch, key or tilt reaches either: the event dispatcher is switched
// off from the first frame to the last. When it is over the incoming scene becomes the running
// scene (it hears onEnterTransitionDidFinish), and the outgoing one hears onExit and, when it
// was replaced rather than pushed under, its clean-up.
//
// The outgoing scene is the one running when the transition is made. Subclasses implement
// `applyProgress`.
class TransitionScene : public Scene
{
public:
    bool init() override;
    bool init(float durationSeconds, Scene* incoming);

    bool isTransition() const override;
    Scene* getInScene() const;
    Scene* getOutScene() const;
    float getDuration() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) override;

protected:
    // Lays out both scenes for progress `t` in 0..1 (0 at the start, 1 at the end).
    virtual void applyProgress(float t) = 0;
    // Whether the incoming scene is drawn over the outgoing one (the default) or under it.
    virtual bool isIncomingOnTop() const;

private:
    void finish();
    // Both scenes back to where they stand on their own.
    void restoreScenes();

    RefPtr<Scene> m_in;
    RefPtr<Scene> m_out;
    float m_durationSeconds = 0.0f;
    float m_elapsedSeconds = 0.0f;
    bool m_cleanupOut = true;
    bool m_finished = false;
};

} // namespace engine
