#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/LoadingScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundLog.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/MoveBy.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using engine::Director;
using engine::GLView;
using engine::HeadlessGLView;
using engine::Size;

namespace
{

// Each test starts with no view and no scene, and a view factory that records every view the
// launch asks for (the host's real hook for making its window).
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director()->reset();
        director()->setOpenGLView(nullptr);
        GLView::setGLContextAttrs(engine::GLContextAttrs());
        GLView::setFactory([this](const std::string& title) -> GLView* {
            m_titles.push_back(title);
            return HeadlessGLView::create(Size(1920.0f, 1080.0f));
        });
    }
    void TearDown() override
    {
        director()->reset();
        director()->setOpenGLView(nullptr);
        // The factory lambda captures this fixture, so it must be removed before the fixture and
        // its m_titles are destroyed.
        GLView::setFactory(nullptr);
        GLView::setGLContextAttrs(engine::GLContextAttrs());
    }
    static Director* director()
    {
        return Director::getInstance();
    }

    AppDelegate m_app;
    std::vector<std::string> m_titles;
};

// Checks the letterboxing for whatever frame the view has. A 2000 x 1000 frame, for example, needs
// a viewport 1000 high and 1777.8 wide, starting at x = 111.1.
void expectShowAll(const GLView& view)
{
    const Size frame = view.getFrameSize();
    const engine::Rect viewport = view.getViewportRect();
    constexpr float kTolerance = 0.01f;
    // Inside the frame, centred, filling one axis, with the design area's own shape.
    EXPECT_GE(viewport.origin.x, -kTolerance);
    EXPECT_GE(viewport.origin.y, -kTolerance);
    // Twice the origin plus the size equals the frame only when the margins on both sides are
    // equal.
    EXPECT_NEAR(viewport.origin.x * 2.0f + viewport.size.width, frame.width, kTolerance);
    EXPECT_NEAR(viewport.origin.y * 2.0f + viewport.size.height, frame.height, kTolerance);
    EXPECT_TRUE(std::abs(viewport.size.width - frame.width) < kTolerance ||
                std::abs(viewport.size.height - frame.height) < kTolerance);
    EXPECT_NEAR(viewport.size.width / viewport.size.height, 1280.0f / 720.0f, 0.001f);
    EXPECT_EQ(view.getVisibleSize(), Size(1280.0f, 720.0f));
}

} // namespace

TEST_F(AppDelegateTest, LaunchWithoutAViewMakesOneTitledRovastelAndRunsTheLoadingScene)
{
    ASSERT_TRUE(m_app.launch());

    const engine::GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs, (engine::GLContextAttrs{8, 8, 8, 8, 24, 8}));
    // Comparing the whole list also proves that the factory was called exactly once.
    EXPECT_EQ(m_titles, std::vector<std::string>{"Rovastel"});
    GLView* view = director()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1280.0f, 720.0f));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(director()->getVisibleSize(), Size(1280.0f, 720.0f));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);

    director()->mainLoop(1.0f / 60.0f);
    const engine::Scene* first = director()->getRunningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // Must be an ASSERT, since front() below needs a non-empty child list.
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<const LoadingScene*>(first->getChildren().front()), nullptr);
}

// The host's view is used as it is: no second view, no title, the design resolution and the
// renderer's viewport set on it at once.
TEST_F(AppDelegateTest, ExistingViewIsKeptAndNoSecondViewIsMade)
{
    HeadlessGLView* hostView = HeadlessGLView::create(Size(2000.0f, 1000.0f));
    // Named before the launch, so that a launch which retitled the host's view would show up
    // below.
    hostView->setViewName("host window");
    ASSERT_TRUE(m_app.launch(hostView));

    EXPECT_TRUE(m_titles.empty());
    EXPECT_EQ(director()->getOpenGLView(), hostView);
    EXPECT_EQ(hostView->getViewName(), "host window");
    EXPECT_EQ(hostView->getDesignResolutionSize(), Size(1280.0f, 720.0f));
    expectShowAll(*hostView);
    EXPECT_EQ(director()->getRenderer()->getViewport(), hostView->getViewportRect());
}

TEST_F(AppDelegateTest, WholeDesignAreaIsVisibleOnEveryScreenShape)
{
    // The 2400 x 1080 frame leaves bars of 240 at the sides; 1024 x 768 leaves bars of 96 above
    // and below.
    const Size frames[] = {
        {1280.0f, 720.0f}, {2400.0f, 1080.0f}, {1024.0f, 768.0f}, {720.0f, 1280.0f}, {333.0f, 201.0f},
    };
    for (const Size& frame : frames)
    {
        SCOPED_TRACE(std::to_string(frame.width) + " x " + std::to_string(frame.height));
        // SetUp runs once per test, not per frame shape, so the previous launch is cleared here.
        director()->reset();
        ASSERT_TRUE(m_app.launch(HeadlessGLView::create(frame)));
        expectShowAll(*director()->getOpenGLView());
    }
}

// In the background nothing moves; back in the foreground the same scene, its schedules and its
// actions go on from where they stopped, with no jump for the time spent away.
TEST_F(AppDelegateTest, BackgroundStopsTheFrameLoopAndForegroundContinuesWhereItWas)
{
    ASSERT_TRUE(m_app.launch());
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    director()->replaceScene(scene);
    director()->mainLoop(0.0f);
    ASSERT_EQ(director()->getRunningScene(), scene);

    float scheduledSeconds = 0.0f;
    node->schedule([&](float dt) { scheduledSeconds += dt; }, "clock");
    node->runAction(engine::MoveBy::create(1.0f, engine::Vec2(100.0f, 0.0f)));
    // Steps of 1/16 s, short of the Director's longest step and exact in binary.
    for (int i = 0; i < 8; ++i)
    {
        director()->mainLoop(0.0625f);
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    const unsigned long long frames = director()->getTotalFrames();

    m_app.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    for (int i = 0; i < 4; ++i)
    {
        director()->mainLoop(0.0625f);
    }
    EXPECT_EQ(director()->getTotalFrames(), frames);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(scheduledSeconds, 0.5f);

    m_app.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    // The first frame back advances by nothing.
    for (int i = 0; i < 9; ++i)
    {
        director()->mainLoop(0.0625f);
    }
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(scheduledSeconds, 1.0f);
}

// Going to the background stops only the frame loop: the music and a looping effect go on
// playing at their volumes, and neither hook asks the audio engine for anything.
TEST_F(AppDelegateTest, BackgroundAndForegroundLeaveTheSoundAlone)
{
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string previousRoot = files->getAssetsRoot();
    files->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
    ASSERT_TRUE(m_app.launch());
    director()->replaceScene(engine::Scene::create());
    director()->mainLoop(0.0f);

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.75f);
    audio->setEffectsVolume(0.5f);
    audio->playBackgroundMusic("bgmusic.mp3", true);
    audio->playEffect("bike_idle.mp3", true);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    audio->getSoundLog().take();

    m_app.enterBackground();
    director()->mainLoop(0.25f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the music stopped in the background";
    m_app.enterForeground();
    director()->mainLoop(0.25f);

    for (const engine::SoundLog::Entry& entry : audio->getSoundLog().take())
    {
        ADD_FAILURE() << "asked of the audio engine: " << engine::SoundLog::name(entry.what) << " " << entry.file;
    }
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.75f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.5f);

    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    audio->setBackgroundMusicVolume(1.0f);
    audio->setEffectsVolume(1.0f);
    files->setAssetsRoot(previousRoot);
}
