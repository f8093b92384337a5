// The asset folder against everything that names a file in it, and the pictures, sounds, fonts and
// the dust emitter against what the game needs of them.
//
// Names are collected from the game code (Classes/), the layout sources (assets-src/layouts/) and the
// data files at the top of assets/ (RUBE scenes and property lists); assets-src/inventory.txt lists
// the names the game opens. Every collected name must exist, and every file in assets/ must be named
// by something: the game code, a layout, a data file, a test (some assets are test fixtures), or the
// inventory for rig part pictures and licence texts. While the game code is still incomplete, every
// inventory entry stands in for the code that will name it.

#include "engine/base/Value.h"
#include "engine/platform/Plist.h"
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path sourceDir()
{
    return fs::path(ROVASTEL_SOURCE_DIR);
}

fs::path assetsDir()
{
    const char* env = std::getenv("ROVASTEL_ASSETS");
    return env != nullptr && *env != '\0' ? fs::path(env) : sourceDir() / "assets";
}

// name -> kind ("" for the generator's own files, or rig, licence, data, writable).
using Inventory = std::map<std::string, std::string>;

Inventory readInventory(const fs::path& path)
{
    Inventory inventory;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line))
    {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        std::string kind;
        if (words >> name)
        {
            words >> kind;
            inventory[name] = kind;
        }
    }
    return inventory;
}

std::set<std::string> listFiles(const fs::path& dir)
{
    std::set<std::string> files;
    if (!fs::is_directory(dir))
    {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir))
    {
        if (entry.is_regular_file())
        {
            files.insert(fs::relative(entry.path(), dir).generic_string());
        }
    }
    return files;
}

struct Reference
{
    std::string name;
    std::string where;
};

// File names with an asset extension, as they stand in C++ literals, JSON strings or plist strings.
// A printf pattern ("frames/%i.png") stands for every file it matches.
std::vector<Reference> namesIn(const std::vector<fs::path>& sources, const fs::path& root)
{
    static const std::regex kName(R"([A-Za-z0-9_%][A-Za-z0-9_./%-]*\.(png|jpg|jpeg|mp3|wav|ogg|plist|ttf|json|csb)\b)");
    std::vector<Reference> refs;
    for (const auto& source : sources)
    {
        const std::string text = readFile(source);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
        {
            std::string name = it->str();
            if (name.rfind("assets/", 0) == 0)  // a path from the checkout's root
            {
                name.erase(0, 7);
            }
            refs.push_back({name, fs::relative(source, root).generic_string()});
        }
    }
    return refs;
}

// The places that name the game's files: the game code, the layout sources and the data files; or,
// with `testsOnly`, the tests, whose names only count as uses, never as requirements (they name
// missing files on purpose).
std::vector<Reference> scanReferences(const fs::path& root, const fs::path& assets, bool testsOnly = false)
{
    std::vector<fs::path> sources;
    // Only the files of the given extensions: the layout folder's notes and scripts name source
    // files, not assets.
    auto addTree = [&](const fs::path& dir, std::initializer_list<const char*> extensions) {
        if (!fs::is_directory(dir))
        {
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir))
        {
            const std::string ext = entry.path().extension().string();
            const bool wanted = std::any_of(extensions.begin(), extensions.end(),
                                            [&](const char* e) { return ext == e; });
            if (entry.is_regular_file() && wanted)
            {
                sources.push_back(entry.path());
            }
        }
    };
    if (testsOnly)
    {
        addTree(root / "tests", {".cpp", ".h"});
        std::sort(sources.begin(), sources.end());
        return namesIn(sources, root);
    }
    addTree(root / "Classes", {".cpp", ".h"});
    addTree(root / "assets-src" / "layouts", {".json"});
    // The data files at the top, and the atlas descriptions (each names its picture and the
    // pictures packed in it).
    for (const fs::path& dir : {assets, assets / "atlas"})
    {
        if (!fs::is_directory(dir))
        {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir))
        {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".json" || ext == ".plist"))
            {
                sources.push_back(entry.path());
            }
        }
    }
    std::sort(sources.begin(), sources.end());
    return namesIn(sources, root);
}

bool nameMatches(const std::string& reference, const std::string& file)
{
    if (reference.find('%') == std::string::npos)
    {
        return reference == file;
    }
    std::string pattern;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const char c = reference[i];
        if (c == '%' && i + 1 < reference.size())
        {
            const char conversion = reference[++i];
            pattern += conversion == 's' ? ".+" : "[0-9]+";
        }
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '-')
        {
            pattern += c;
        }
        else
        {
            pattern += std::string("\\") + c;
        }
    }
    return std::regex_match(file, std::regex(pattern));
}

// The game's classes; until all of them exist, the inventory stands in for the code that will name
// its files.
const std::vector<std::string> kGameClasses = {
    "LoadingScene", "ListManager", "GamePlayLoad", "MainScene", "Hill", "Background", "HudLayer",
    "Achivement", "AchivementChecker", "Achievement", "CompletedAchievement", "MainMenu", "Chosebike",
    "ExtraStuff", "GameOverScene", "Settings", "NativeUtils", "JavaCallHelpers"};

bool gameCodeComplete(const fs::path& root)
{
    return std::all_of(kGameClasses.begin(), kGameClasses.end(),
                       [&](const std::string& c) { return fs::exists(root / "Classes" / (c + ".cpp")); });
}

struct ManifestReport
{
    std::vector<std::string> missing;    // named but not in assets/
    std::vector<std::string> unused;     // in assets/ but named by nothing
    std::vector<std::string> misplaced;  // writable-folder names found in assets/
};

ManifestReport checkManifest(const fs::path& root, const fs::path& assets, const Inventory& inventory)
{
    ManifestReport report;
    const std::set<std::string> files = listFiles(assets);
    const bool codeComplete = gameCodeComplete(root);

    std::set<std::string> used;
    std::set<std::string> reported;
    for (const Reference& ref : scanReferences(root, assets))
    {
        const auto kind = inventory.find(ref.name);
        if (kind != inventory.end() && kind->second == "writable")
        {
            continue;
        }
        bool found = false;
        for (const std::string& file : files)
        {
            if (nameMatches(ref.name, file))
            {
                used.insert(file);
                found = true;
            }
        }
        if (!found && reported.insert(ref.name).second)
        {
            report.missing.push_back(ref.name + " (named in " + ref.where + ")");
        }
    }
    for (const Reference& ref : scanReferences(root, assets, true))
    {
        for (const std::string& file : files)
        {
            if (nameMatches(ref.name, file))
            {
                used.insert(file);
            }
        }
    }
    for (const auto& [name, kind] : inventory)
    {
        if (kind == "writable")
        {
            if (files.count(name) != 0)
            {
                report.misplaced.push_back(name);
            }
            continue;
        }
        const bool mustExist = kind.empty() || kind == "rig" || kind == "licence";
        if (mustExist && files.count(name) == 0 && reported.insert(name).second)
        {
            report.missing.push_back(name + " (inventory)");
        }
        // Rig part pictures stay listed: which of them a rig binds is the rig's choice.
        if (kind == "licence" || kind == "rig" || (!codeComplete && kind != "data"))
        {
            used.insert(name);
        }
    }
    for (const std::string& file : files)
    {
        if (used.count(file) == 0 && inventory.count(file) != 0 && inventory.at(file) == "data" && !codeComplete)
        {
            used.insert(file);
        }
        if (used.count(file) == 0)
        {
            report.unused.push_back(file);
        }
    }
    return report;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
    {
        out += "\n  " + item;
    }
    return out;
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ManifestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("asset-manifest-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        writeFile(m_root / "Classes" / "Counter.cpp",
                  "auto a = \"frames/%i.png\"; auto b = \"coins.png\"; auto c = \"screenshot.jpg\";\n"
                  "auto d = \"gone.png\"; // and \"gone.png\" again\n");
        writeFile(m_root / "assets-src" / "layouts" / "Menu.json", R"({"image": "NewFolder/bg.jpg"})");
        writeFile(m_root / "tests" / "ui" / "ReaderTest.cpp",
                  "auto f = \"NewFolder/Demo.csb\"; auto g = \"none.png\";\n");
        for (const char* f : {"frames/0.png", "frames/1.png", "coins.png", "NewFolder/bg.jpg", "stray.png",
                              "planned.png", "rig/arm.png", "fonts/LICENSE.txt", "NewFolder/Demo.csb"})
        {
            writeFile(m_root / "assets" / f, "x");
        }
        m_inventory = {{"coins.png", ""}, {"planned.png", ""}, {"rig/arm.png", "rig"},
                       {"fonts/LICENSE.txt", "licence"}, {"screenshot.jpg", "writable"}};
    }

    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    Inventory m_inventory;
};

TEST_F(ManifestFixture, ReportsMissingUnusedAndMisplacedNames)
{
    ManifestReport report = checkManifest(m_root, m_root / "assets", m_inventory);
    EXPECT_EQ(report.missing, std::vector<std::string>{"gone.png (named in Classes/Counter.cpp)"});
    // planned.png is used through the inventory while the game code is incomplete; stray.png by nothing.
    EXPECT_EQ(report.unused, std::vector<std::string>{"stray.png"});
    EXPECT_TRUE(report.misplaced.empty());

    writeFile(m_root / "assets" / "screenshot.jpg", "x");
    m_inventory["later.png"] = "";
    report = checkManifest(m_root, m_root / "assets", m_inventory);
    EXPECT_EQ(report.misplaced, std::vector<std::string>{"screenshot.jpg"});
    EXPECT_NE(std::find(report.missing.begin(), report.missing.end(), "later.png (inventory)"), report.missing.end());
}

TEST_F(ManifestFixture, OnceTheGameCodeIsCompleteOnlyRealUsesCount)
{
    for (const std::string& c : kGameClasses)
    {
        writeFile(m_root / "Classes" / (c + ".cpp"), "\n");
    }
    writeFile(m_root / "Classes" / "MainScene.cpp", "auto rig = \"bike.json\";\n");
    writeFile(m_root / "assets" / "bike.json", R"({"image": [{"file": "rig/arm.png"}]})");
    ManifestReport report = checkManifest(m_root, m_root / "assets", m_inventory);
    // planned.png lost its stand-in user; the test's fixture, the rig picture and the licence keep theirs.
    EXPECT_EQ(report.unused, (std::vector<std::string>{"planned.png", "stray.png"}));
    EXPECT_EQ(report.missing, std::vector<std::string>{"gone.png (named in Classes/Counter.cpp)"});

    // A rig scene that names a picture nobody made is caught.
    writeFile(m_root / "assets" / "bike.json", R"({"image": [{"file": "rig/leg.png"}]})");
    report = checkManifest(m_root, m_root / "assets", m_inventory);
    EXPECT_EQ(report.missing, (std::vector<std::string>{"gone.png (named in Classes/Counter.cpp)",
                                                        "rig/leg.png (named in assets/bike.json)"}));
}

TEST(AssetManifest, EveryNamedFileExistsAndEveryFileIsNamed)
{
    const Inventory inventory = readInventory(sourceDir() / "assets-src" / "inventory.txt");
    ASSERT_FALSE(inventory.empty());
    const ManifestReport report = checkManifest(sourceDir(), assetsDir(), inventory);
    EXPECT_TRUE(report.missing.empty()) << "named but not in assets/:" << joined(report.missing);
    EXPECT_TRUE(report.unused.empty()) << "in assets/ but named by nothing:" << joined(report.unused);
    EXPECT_TRUE(report.misplaced.empty()) << "writable-folder names in assets/:" << joined(report.misplaced);
}

// --- pictures ------------------------------------------------------------------------------------

engine::Image load(const std::string& name)
{
    engine::Image image;
    std::string error;
    EXPECT_TRUE(image.loadFromFile((assetsDir() / name).string(), &error)) << name << ": " << error;
    return image;
}

int channel(uint32_t rgba, int shift)
{
    return static_cast<int>((rgba >> shift) & 0xFFu);
}

int colourDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {24, 16, 8, 0})
    {
        d += std::abs(channel(a, shift) - channel(b, shift));
    }
    return d;
}

// The colour step across the wrap (last column to first) against the steps of the columns right
// beside it on both sides: where a picture tiles seamlessly, the wrap is just another step of the same
// slope; where it does not, the wrap stands out.
double wrapStepRatio(const engine::Image& image)
{
    auto columnStep = [&](int x0, int x1) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            sum += colourDistance(image.pixelRGBA(x0, y), image.pixelRGBA(x1, y));
        }
        return sum / image.height();
    };
    const int w = image.width();
    const double beside = std::max({columnStep(w - 3, w - 2), columnStep(w - 2, w - 1), columnStep(0, 1),
                                    columnStep(1, 2), 1.0});
    return columnStep(w - 1, 0) / beside;
}

bool isPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

TEST(AssetPictures, SizesTheScreensDependOn)
{
    struct Expected
    {
        const char* name;
        int width;
        int height;
    };
    const Expected cases[] = {
        {"bg.png", 1280, 720},         {"buried.jpg", 1280, 720},  {"blurbg.jpg", 1280, 720},
        {"blurr.jpg", 1280, 720},      {"bg.jpg", 1280, 720},      {"NewFolder/bg.jpg", 1280, 720},
        {"achievement_bg.jpg", 1280, 720},
        {"touch.png", 640, 720},       // each touch zone is one screen half
        {"ground_texture3.png", 512, 512}, {"texture.png", 512, 512},
    };
    for (const Expected& c : cases)
    {
        const engine::Image image = load(c.name);
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
    }
}

TEST(AssetPictures, RepeatingPicturesTileWithoutASeam)
{
    // A picture that does not tile (a left-to-right ramp) is caught.
    engine::Image ramp(256, 8);
    for (int x = 0; x < 256; ++x)
    {
        for (int y = 0; y < 8; ++y)
        {
            uint8_t* p = ramp.data().data() + (y * 256 + x) * 4;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(x);
            p[3] = 255;
        }
    }
    EXPECT_GT(wrapStepRatio(ramp), 2.5);

    for (const char* name : {"bg_02.png", "bg_03.png", "bg_04.png", "ground_texture3.png", "texture.png"})
    {
        const engine::Image image = load(name);
        ASSERT_FALSE(image.empty()) << name;
        EXPECT_LE(wrapStepRatio(image), 2.5) << name << " shows a seam where it repeats";
    }
    // Three tiles of a row must span the screen even after the first has scrolled off.
    for (const char* name : {"bg_02.png", "bg_03.png", "bg_04.png"})
    {
        EXPECT_GE(load(name).width(), 640) << name;
    }
    for (const char* name : {"ground_texture3.png", "texture.png"})
    {
        const engine::Image band = load(name);
        EXPECT_TRUE(isPowerOfTwo(band.width()) && isPowerOfTwo(band.height())) << name;
        bool opaque = true;
        for (int y = 0; y < band.height() && opaque; ++y)
        {
            for (int x = 0; x < band.width() && opaque; ++x)
            {
                opaque = channel(band.pixelRGBA(x, y), 0) == 255;
            }
        }
        EXPECT_TRUE(opaque) << name << ": a band must not show the background through it";
    }
}

// The two touch halves meet in the middle of the screen, right through the rider: an edge of
// either that differs from the picture beside it draws a line down every ride frame.
TEST(AssetPictures, TouchHalvesDrawNoLineWhereTheyMeet)
{
    const engine::Image half = load("touch.png");
    ASSERT_FALSE(half.empty());
    const int w = half.width();
    for (int y = 0; y < half.height(); ++y)
    {
        for (const auto& [edge, inside] : {std::pair{0, 8}, std::pair{w - 1, w - 9}})
        {
            ASSERT_LE(colourDistance(half.pixelRGBA(edge, y), half.pixelRGBA(inside, y)), 8)
                << "column " << edge << " stands out at row " << y;
        }
    }
}

TEST(AssetPictures, SeriesShareOneSizeAndPressedImagesDiffer)
{
    auto sameSize = [](const std::vector<std::string>& names) {
        const engine::Image first = load(names.front());
        for (const std::string& name : names)
        {
            const engine::Image image = load(name);
            EXPECT_EQ(image.width(), first.width()) << name << " against " << names.front();
            EXPECT_EQ(image.height(), first.height()) << name << " against " << names.front();
        }
    };
    std::vector<std::string> counter;
    for (int i = 0; i <= 18; ++i)
    {
        counter.push_back("frames/" + std::to_string(i) + ".png");
    }
    sameSize(counter);
    sameSize({"monster_animation1.png", "monster_animation2.png", "monster_animation3.png"});

    // Two states of one control: the same size, and visibly different.
    const std::pair<const char*, const char*> pairs[] = {
        {"back.png", "back_touch.png"},         {"begin.png", "begin_touch.png"},
        {"unlock_btn.png", "unlock_touch.png"}, {"continue.png", "continue_touch.png"},
        {"menu.png", "menu_touch.png"},         {"play.png", "play_touch.png"},
        {"pause.png", "pause_touch.png"},       {"restart.png", "restart_touch.png"},
        {"slomo_btn.png", "slomo_btn_touch.png"}, {"music.png", "music_off.png"},
        {"sound.png", "sound_off.png"},         {"on_btn.png", "off_btn.png"},
        {"star.png", "star_fill.png"},          {"NewFolder1/sickbar.png", "NewFolder1/sickbar_play.png"},
        {"begin.png", "unlock_btn.png"},
    };
    for (const auto& [a, b] : pairs)
    {
        const engine::Image normal = load(a);
        const engine::Image pressed = load(b);
        ASSERT_EQ(normal.width(), pressed.width()) << a << " / " << b;
        ASSERT_EQ(normal.height(), pressed.height()) << a << " / " << b;
        double sum = 0;
        for (int y = 0; y < normal.height(); ++y)
        {
            for (int x = 0; x < normal.width(); ++x)
            {
                sum += colourDistance(normal.pixelRGBA(x, y), pressed.pixelRGBA(x, y));
            }
        }
        EXPECT_GT(sum / (normal.width() * normal.height()), 20.0) << a << " and " << b << " look alike";
    }
}

// --- sounds ----------------------------------------------------------------------------------------

class AssetSounds : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Decoding needs an open device, never a real one: the dummy driver unless the caller chose.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    struct Decoded
    {
        std::vector<int16_t> left;  // one channel is enough for level and wrap checks
        int peak = 0;
        double rms = 0;
    };

    static Decoded decode(const std::string& name)
    {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV((assetsDir() / name).string().c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk == nullptr)
        {
            return d;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 4;
        double squares = 0;
        for (size_t i = 0; i < frames; ++i)
        {
            const int16_t s = samples[2 * i];
            d.left.push_back(s);
            d.peak = std::max(d.peak, std::abs(static_cast<int>(s)));
            squares += static_cast<double>(s) * s;
        }
        d.rms = frames > 0 ? std::sqrt(squares / static_cast<double>(frames)) : 0;
        Mix_FreeChunk(chunk);
        return d;
    }
};

TEST_F(AssetSounds, EverySoundDecodesWithoutClipping)
{
    for (const char* name : {"bike_idle.mp3", "bike_run.mp3", "neckbreak.mp3", "crash2.mp3", "cameracap.mp3",
                             "click3.mp3", "bgmusic.mp3"})
    {
        const Decoded d = decode(name);
        EXPECT_GT(d.left.size(), 1000u) << name;
        EXPECT_LT(d.peak, 32440) << name << " clips";   // below 99% of full scale
        EXPECT_GT(d.peak, 3000) << name << " is nearly silent";
    }
    Mix_Music* music = Mix_LoadMUS((assetsDir() / "bgmusic.mp3").string().c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_GE(Mix_MusicDuration(music), 30.0);
    Mix_FreeMusic(music);
}

TEST_F(AssetSounds, LoopsWrapAroundWithoutAClick)
{
    for (const char* name : {"bike_idle.mp3", "bike_run.mp3", "bgmusic.mp3"})
    {
        const Decoded d = decode(name);
        ASSERT_GT(d.left.size(), 2u) << name;
        std::vector<int> steps;
        for (size_t i = 1; i < d.left.size(); ++i)
        {
            steps.push_back(std::abs(d.left[i] - d.left[i - 1]));
        }
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int typical = steps[steps.size() * 99 / 100];
        const int wrap = std::abs(d.left.front() - d.left.back());
        EXPECT_LE(wrap, typical) << name << ": the step from the last sample back to the first stands out";
    }
}

TEST_F(AssetSounds, MusicSitsUnderTheEffects)
{
    const double music = decode("bgmusic.mp3").rms;
    for (const char* effect : {"bike_idle.mp3", "bike_run.mp3", "crash2.mp3", "neckbreak.mp3"})
    {
        EXPECT_LT(music, decode(effect).rms) << effect;
    }
}

// --- fonts and the dust emitter -------------------------------------------------------------------

TEST(AssetFonts, RobotoCondensedRegularAndBold)
{
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const std::pair<const char*, const char*> fonts[] = {{"fonts/Roboto-Condensed.ttf", "Regular"},
                                                         {"fonts/RobotoCondensed-Bold.ttf", "Bold"}};
    for (const auto& [file, style] : fonts)
    {
        TTF_Font* font = TTF_OpenFont((assetsDir() / file).string().c_str(), 30);
        ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
        EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Roboto Condensed") << file;
        EXPECT_STREQ(TTF_FontFaceStyleName(font), style) << file;
        TTF_CloseFont(font);
    }
    TTF_Quit();
    EXPECT_NE(readFile(assetsDir() / "fonts" / "LICENSE.txt").find("Apache License"), std::string::npos);
}

TEST(AssetParticles, DustEmitterBlowsBackFromTheRearTyre)
{
    const auto root = engine::Plist::parse(readFile(assetsDir() / "bikedust.plist"));
    ASSERT_TRUE(root.has_value());
    const engine::ValueMap& dust = root->asValueMap();
    for (const char* key :
         {"maxParticles", "duration", "emitterType", "particleLifespan", "particleLifespanVariance", "angle",
          "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
          "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
          "finishParticleSizeVariance", "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
          "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
          "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha", "finishColorVarianceRed",
          "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha", "rotationStart",
          "rotationStartVariance", "rotationEnd", "rotationEndVariance", "blendFuncSource",
          "blendFuncDestination", "textureFileName", "radialAcceleration", "radialAccelVariance",
          "tangentialAcceleration", "tangentialAccelVariance"})
    {
        EXPECT_TRUE(dust.contains(key)) << key;
    }
    EXPECT_EQ(dust.at("emitterType").asInt(), 0);
    EXPECT_GT(dust.at("maxParticles").asInt(), 0);
    EXPECT_GT(dust.at("particleLifespan").asFloat(), 0.0f);
    // The bike rides right: the dust leaves the tyre towards the left, every angle of its spread.
    const float angle = dust.at("angle").asFloat();
    const float spread = dust.at("angleVariance").asFloat();
    EXPECT_GT(angle - spread, 90.0f);
    EXPECT_LT(angle + spread, 270.0f);
    const std::set<int> blendFactors = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308};
    EXPECT_EQ(blendFactors.count(dust.at("blendFuncSource").asInt()), 1u);
    EXPECT_EQ(blendFactors.count(dust.at("blendFuncDestination").asInt()), 1u);
    const engine::Image texture = load(dust.at("textureFileName").asString());
    EXPECT_FALSE(texture.empty());
}

} // namespace
