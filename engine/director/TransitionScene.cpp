#include "engine/director/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace engine
{

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool TransitionScene::init()
{
    return false;
}

bool TransitionScene::init(float durationSeconds, Scene* incoming)
{
    if (!incoming)
    {
        log("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init())
    {
        return false;
    }
    m_in = incoming;
    m_out = Director::getInstance()->getRunningScene();
    // A transition made while another runs starts once that one is over (the Director holds it
    // back), from that one's incoming scene, which is what the player sees at its end.
    if (m_out && m_out->isTransition())
    {
        m_out = static_cast<TransitionScene*>(m_out.get())->getInScene();
    }
    if (m_out.get() == m_in.get())
    {
        m_out.reset();
    }
    m_durationSeconds = std::isfinite(durationSeconds) ? std::max(durationSeconds, 0.0f) : 0.0f;
    return true;
}

bool TransitionScene::isTransition() const
{
    return true;
}

Scene* TransitionScene::getInScene() const
{
    return m_in.get();
}

Scene* TransitionScene::getOutScene() const
{
    return m_out.get();
}

float TransitionScene::getDuration() const
{
    return m_durationSeconds;
}

// The Director has made this the running scene: the outgoing scene starts leaving, the
// incoming one joins, and input stops until the end.
void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director* director = Director::getInstance();
    m_cleanupOut = director->isSendCleanupToScene();
    director->getEventDispatcher()->setEnabled(false);
    if (m_out)
    {
        m_out->onExitTransitionDidStart();
    }
    m_in->onEnter();
    m_elapsedSeconds = 0.0f;
    applyProgress(0.0f);
    scheduleUpdate();
}

// The Director has replaced this transition: by the incoming scene at its end, or, when the
// whole game is torn down before that, by nothing; then the incoming scene never became the
// running one and leaves with the transition, so neither scene is left half entered.
void TransitionScene::onExit()
{
    Scene::onExit();
    restoreScenes();
    if (m_out)
    {
        m_out->onExit();
        if (m_cleanupOut)
        {
            m_out->cleanup();
        }
    }
    if (m_finished)
    {
        m_in->onEnterTransitionDidFinish();
    }
    else
    {
        m_in->onExitTransitionDidStart();
        m_in->onExit();
        m_in->cleanup();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    m_out.reset();
}

void TransitionScene::update(float dt)
{
    if (m_finished)
    {
        return;
    }
    m_elapsedSeconds += dt;
    const float t = m_durationSeconds > 0.0f ? std::min(m_elapsedSeconds / m_durationSeconds, 1.0f) : 1.0f;
    applyProgress(t);
    if (t >= 1.0f)
    {
        finish();
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty)
{
    if (!isVisible())
    {
        return;
    }
    Scene* below = isIncomingOnTop() ? m_out.get() : m_in.get();
    Scene* above = isIncomingOnTop() ? m_in.get() : m_out.get();
    for (Scene* scene : {below, above})
    {
        if (scene)
        {
            scene->visit(renderer, parentTransform, parentDirty);
        }
    }
    // The transition's own children (a fade's colour, an overlay) go over both scenes.
    Scene::visit(renderer, parentTransform, parentDirty);
}

bool TransitionScene::isIncomingOnTop() const
{
    return true;
}

void TransitionScene::finish()
{
    m_finished = true;
    unscheduleUpdate();
    restoreScenes();
    Director::getInstance()->finishTransition(m_in.get());
}

void TransitionScene::restoreScenes()
{
    for (Scene* scene : {m_in.get(), m_out.get()})
    {
        if (scene)
        {
            scene->setPosition(0.0f, 0.0f);
            scene->setVisible(true);
        }
    }
}

} // namespace engine
