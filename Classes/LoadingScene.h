#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <array>
#include <string>

namespace engine
{
class Texture2D;
}

// The first scene the game runs. Behind the splash picture it preloads the sounds and the
// pictures the later screens use, so that they open without stalls; on the game's first run it
// copies the two data files (the terrain segment library and the task list) into the writable
// folder; then it fills the plist registry and fades to the main menu.
//
// The move to the menu waits for 56 of the 65 picture loads, not for all of them, so the last
// few may finish after the scene has left: the scene detaches its pending load callbacks when it
// leaves (and when it is destroyed), so a late completion only fills the texture cache.
//
// The first-run copy is checked: "isFirst" turns false only once both files are in place, so a
// copy that failed is tried again on the next launch.
class LoadingScene : public engine::Layer
{
public:
    static LoadingScene* create();
    static engine::Scene* createScene();
    ~LoadingScene() override;

    // Builds the splash, logs the writable folder, preloads the sounds and requests the picture
    // loads, each completing through `LoadingParticle`. Always true once the layer is made.
    bool init() override;
    void onExit() override;

    // One picture load has completed (the texture, possibly nullptr for a picture that could not
    // be loaded, is not used): counts it, makes the first-run copies on the first call, and on
    // the 56th registers the data files and schedules the move to the menu, once.
    void LoadingParticle(engine::Texture2D* texture);
    // Replaces the running scene with the main menu through a fade.
    void LoadNextScene(float dt);

    // Completed picture loads so far.
    int loadedCount = 0;

    // Completions needed before the move to the menu (the test is loadedCount > 55).
    static constexpr int kCompletionsBeforeMenu = 56;
    static constexpr float kMenuDelaySeconds = 0.1f;
    static constexpr float kFadeSeconds = 0.5f;

    // The pictures, in the order they are requested.
    static const std::array<const char*, 65> kPictures;

    // Starts decoding the splash and the pictures on the texture loader's thread before the scene
    // exists (the atlases registered first, so an atlased picture's atlas is what is decoded): a
    // host that calls it before making its window has them decoded while the window and the GL
    // context are made. The loads, their order and their completions stay as they are.
    static void prefetchPictures();

private:
    // The first-run copies: each data file from the assets into the writable folder, replacing
    // any copy already there. True when both were copied.
    static bool copyDataFiles();
    static bool copyDataFile(const std::string& asset, const std::string& writable);

    bool m_moveScheduled = false;
};
