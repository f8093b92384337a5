#include "Classes/LoadingScene.h"

#include "Classes/ListManager.h"
#include "Classes/MainMenu.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "Classes/TaskListValidator.h"
#include "Classes/WritableCopy.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <string>
#include <vector>

namespace
{

const char* const kSplash = "buried.jpg";

// The data files: the asset, its name in the writable folder, its name in the registry, and what
// a copy that parses must hold to be played from.
struct DataFile
{
    const char* asset;
    const char* writable;
    const char* registryName;
    WritableCopy::ShapeCheck check;
};
const std::array<DataFile, 2> kDataFiles{{
    {"Difficult.plist", "Difficult.plist", "Difficult", nullptr},
    {"tasks.plist", "task.plist", "task", &TaskListValidator::shapeProblem},
}};

// Effects, and the one music track, in the order they are preloaded.
struct Sound
{
    const char* file;
    bool music;
};
constexpr std::array<Sound, 7> kSounds{{
    {"bike_run.mp3", false},
    {"neckbreak.mp3", false},
    {"crash2.mp3", false},
    {"bgmusic.mp3", true},
    {"cameracap.mp3", false},
    {"bike_idle.mp3", false},
    {"click3.mp3", false},
}};

} // namespace

// Every picture the later screens open often enough to be worth having decoded before the menu
// appears.
const std::array<const char*, 65> LoadingScene::kPictures{
    "framesnap.png",
    "bike_01.jpg",
    "bike_02.jpg",
    "unlock_touch.png",
    "tab.png",
    "achievement_bg.jpg",
    "arrow.png",
    "back.png",
    "begin.png",
    "begin_touch.png",
    "bg.jpg",
    "bg.png",
    "bg_02.png",
    "bg_03.png",
    "bg_04.png",
    "bg_music.png",
    "continue.png",
    "continue_touch.png",
    "divider_main_screen.png",
    "ground_texture3.png",
    "helmet.png",
    "home.jpg",
    "light_glow.png",
    "medal.png",
    "menu.png",
    "menu_touch.png",
    "monster_animation1.png",
    "monster_animation2.png",
    "monster_animation3.png",
    "music.png",
    "music_off.png",
    "ok_icon.png",
    "particleNapalm.png",
    "particleSmoke_32.png",
    "pause.png",
    "unlock_btn.png",
    "pause_touch.png",
    "play.png",
    "play_screen_snapshot_01.png",
    "play_touch.png",
    "plays.png",
    "replay.jpg",
    "restart.png",
    "restart_touch.png",
    "slide.png",
    "slomo_btn.png",
    "slomo_btn_touch.png",
    "sound.png",
    "sound_off.png",
    "spikes.png",
    "star.png",
    "star_fill.png",
    "tab2.png",
    "touch.png",
    "texture.png",
    "transparent.png",
    "x2.png",
    "distance.png",
    "NewFolder/bg.jpg",
    "blurbg.jpg",
    "off_btn.png",
    "on_btn.png",
    "panel.png",
    "blurr.jpg",
    "coins.png",
};

LoadingScene* LoadingScene::create()
{
    return engine::makeAutoreleased<LoadingScene>();
}

engine::Scene* LoadingScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScene* layer = LoadingScene::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

LoadingScene::~LoadingScene()
{
    engine::TextureCache::getInstance()->unbindImageAsync(this);
}

bool LoadingScene::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* splash = Pictures::sprite(kSplash);
    splash->setPosition(size.width / 2, size.height / 2);
    addChild(splash);

    engine::log("LoadingScene: writable folder %s", engine::FileUtils::getInstance()->getWritablePath().c_str());

    // Sounds first: they are quick, and the pictures then decode while the splash is up.
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const Sound& sound : kSounds)
    {
        if (sound.music)
        {
            audio->preloadBackgroundMusic(sound.file);
        }
        else
        {
            audio->preloadEffect(sound.file);
        }
    }

    // The atlases before the pictures: a picture packed in one is then answered with its place in
    // the atlas, and the atlas is decoded once, for the first of its pictures, instead of each
    // picture's own file. The 65 requests and their completions are the same either way.
    Pictures::addAtlases();
    Pictures::releaseWithTheirScreens();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* picture : kPictures)
    {
        textures->addImageAsync(
            picture, [this](engine::Texture2D* texture) { LoadingParticle(texture); }, this);
    }
    return true;
}

void LoadingScene::prefetchPictures()
{
    Pictures::addAtlases();
    std::vector<std::string> pictures{kSplash};
    pictures.insert(pictures.end(), kPictures.begin(), kPictures.end());
    engine::TextureCache::getInstance()->prefetch(pictures);
}

void LoadingScene::onExit()
{
    // The remaining loads still fill the cache, but their completions no longer reach this scene.
    engine::TextureCache::getInstance()->unbindImageAsync(this);
    engine::Layer::onExit();
}

void LoadingScene::LoadingParticle(engine::Texture2D* /*texture*/)
{
    ++loadedCount;
    engine::log("Counter value %d", loadedCount);

    // One attempt per launch: a failed copy leaves "isFirst" true for the next launch rather than
    // being repeated on every completion of this one.
    if (loadedCount == 1 && SavedKeys::get(SavedKeys::isFirst))
    {
        if (copyDataFiles())
        {
            SavedKeys::set(SavedKeys::isFirst, false);
        }
        else
        {
            engine::log("LoadingScene: the data files are not all in place; the copy is tried again next launch");
        }
    }

    if (loadedCount >= kCompletionsBeforeMenu && !m_moveScheduled)
    {
        m_moveScheduled = true;
        for (const DataFile& data : kDataFiles)
        {
            // A writable copy that is missing or unusable would leave the ride without terrain
            // or the levels without tasks; this launch then plays from the shipped data instead.
            ListManager::getInstance()->reset(WritableCopy::load(data.writable, data.asset, data.check),
                                              data.registryName);
        }
        scheduleOnce([this](float dt) { LoadNextScene(dt); }, kMenuDelaySeconds, "LoadNextScene");
    }
}

void LoadingScene::LoadNextScene(float /*dt*/)
{
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, MainMenu::scene()));
}

bool LoadingScene::copyDataFiles()
{
    bool allInPlace = true;
    for (const DataFile& data : kDataFiles)
    {
        // Both are attempted even when the first fails, so a retry has as little left to do as possible.
        allInPlace = copyDataFile(data.asset, data.writable) && allInPlace;
    }
    return allInPlace;
}

// A writable copy found while "isFirst" is true is replaced too, whatever it holds: the progress
// in it belongs to a settings store that is gone (a lost store reads "isFirst" true again), and
// keeping it would start the player at the first level with later levels' tasks already done.
bool LoadingScene::copyDataFile(const std::string& asset, const std::string& writable)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string target = files->getWritablePath() + writable;
    if (files->isFileExist(target))
    {
        if (!files->getValueMapFromFile(target).empty())
        {
            engine::log("LoadingScene: %s is already in the writable folder on a first run; replaced by the asset",
                        writable.c_str());
        }
        // Whatever an unreadable copy holds may still be worth a look; the copy must not destroy it.
        else if (!WritableCopy::setAside(target, "it holds no property list to play from"))
        {
            return false;
        }
    }

    const std::optional<std::string> bytes = files->getDataFromFile(asset);
    if (!bytes || bytes->empty())
    {
        engine::log("LoadingScene: cannot copy %s: the asset %s is missing or empty", writable.c_str(), asset.c_str());
        return false;
    }
    if (!files->writeFileAtomically(target, *bytes))
    {
        engine::log("LoadingScene: cannot copy %s: writing %s failed", writable.c_str(), target.c_str());
        return false;
    }
    // Read back, so a copy only counts once the file holds exactly the asset's bytes.
    if (files->getDataFromFile(target) != bytes)
    {
        engine::log("LoadingScene: cannot copy %s: %s does not read back as written", writable.c_str(), target.c_str());
        return false;
    }
    return true;
}
