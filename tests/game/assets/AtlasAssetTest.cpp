// The committed atlases against the pictures they pack: each description reads, every packed
// picture is the very picture of its own file (a recipe changed without the atlases made again
// is caught here), sits inside the atlas clear of its neighbours, and is framed by a copy of its
// own edge pixels, so filtering at a sprite's edge never reads a neighbour. A trimmed picture's
// pieces are framed by the picture's pixels round them, and leave out only what cannot show. Pictures drawn with
// texture coordinates of their own (the repeating bands, particles) must never be packed.

#include "Classes/Pictures.h"
#include "engine/base/Value.h"
#include "engine/platform/Plist.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

fs::path assetsDir()
{
    const char* env = std::getenv("ROVASTEL_ASSETS");
    return env != nullptr && *env != '\0' ? fs::path(env) : fs::path(ROVASTEL_SOURCE_DIR) / "assets";
}

engine::ValueMap readDescription(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto root = engine::Plist::parse(bytes.str());
    return root ? root->asValueMap() : engine::ValueMap();
}

struct Placed
{
    std::string name;
    int x0, y0, x1, y1; // the padded rectangle, end exclusive
};

TEST(AssetAtlases, EachPacksItsPicturesExactlyWithExtrudedEdges)
{
    engine::Image::initDecoders();
    // Drawn with texture coordinates of their own, or repeated: a region of an atlas would show
    // the whole atlas, or its neighbours.
    const std::set<std::string> neverPacked = {"ground_texture3.png", "texture.png", "particleSmoke_32.png",
                                               "particleNapalm.png"};
    std::set<std::string> packed;
    for (const char* description : Pictures::kAtlases)
    {
        SCOPED_TRACE(description);
        const engine::ValueMap root = readDescription(assetsDir() / description);
        ASSERT_FALSE(root.empty()) << "the description reads";
        const std::string texture = root.at("texture").asString();
        engine::Image atlas;
        ASSERT_TRUE(atlas.loadFromFile((assetsDir() / texture).string())) << texture;
        EXPECT_EQ(atlas.width(), root.at("width").asInt());
        EXPECT_EQ(atlas.height(), root.at("height").asInt());
        EXPECT_LE(atlas.width(), 2048) << "every GLES 2 device this game runs on takes 2048";
        EXPECT_LE(atlas.height(), 2048);

        std::vector<Placed> placed;
        for (const auto& [name, entry] : root.at("frames").asValueMap())
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(neverPacked.count(name), 0u);
            EXPECT_TRUE(packed.insert(name).second) << "in one atlas only";
            const engine::ValueMap& f = entry.asValueMap();
            const int w = f.at("w").asInt();
            const int h = f.at("h").asInt();
            engine::Image own;
            ASSERT_TRUE(own.loadFromFile((assetsDir() / name).string())) << "the picture's own file stays";
            ASSERT_EQ(own.width(), w);
            ASSERT_EQ(own.height(), h);
            // Each stored rectangle: its place in the atlas, where it lies in the picture, its size.
            struct Stored
            {
                int x, y, left, top, w, h;
                bool rotated;
                bool opaque;
            };
            std::vector<Stored> stored;
            if (f.find("pieces") != nullptr)
            {
                for (const engine::Value& piece : f.at("pieces").asValueVector())
                {
                    const engine::ValueMap& p = piece.asValueMap();
                    const engine::Value* opaque = p.find("opaque");
                    stored.push_back({p.at("x").asInt(), p.at("y").asInt(), p.at("left").asInt(), p.at("top").asInt(),
                                      p.at("w").asInt(), p.at("h").asInt(), false,
                                      opaque != nullptr && opaque->asBool()});
                }
                // A trimmed picture leaves out only what shows nothing: every pixel that is not
                // wholly clear, and every pixel next to one (filtering reads it), lies in exactly
                // one piece.
                std::vector<int> cover(static_cast<size_t>(w * h), 0);
                for (const Stored& piece : stored)
                {
                    ASSERT_LE(piece.left + piece.w, w);
                    ASSERT_LE(piece.top + piece.h, h);
                    for (int py = piece.top; py < piece.top + piece.h; ++py)
                    {
                        for (int px = piece.left; px < piece.left + piece.w; ++px)
                        {
                            ++cover[static_cast<size_t>(py * w + px)];
                        }
                    }
                }
                int uncovered = 0;
                for (int py = 0; py < h; ++py)
                {
                    for (int px = 0; px < w; ++px)
                    {
                        const int c = cover[static_cast<size_t>(py * w + px)];
                        EXPECT_LE(c, 1) << "pieces overlap at " << px << "," << py;
                        bool shows = false;
                        for (int dy = -1; dy <= 1; ++dy)
                        {
                            for (int dx = -1; dx <= 1; ++dx)
                            {
                                const int nx = px + dx;
                                const int ny = py + dy;
                                shows = shows || (nx >= 0 && ny >= 0 && nx < w && ny < h &&
                                                  (own.pixelRGBA(nx, ny) & 0xffu) != 0);
                            }
                        }
                        if (shows && c == 0 && uncovered++ < 3)
                        {
                            ADD_FAILURE() << "pixel " << px << "," << py << " can show but is in no piece";
                        }
                    }
                }
                EXPECT_EQ(uncovered, 0);
            }
            else
            {
                stored.push_back({f.at("x").asInt(), f.at("y").asInt(), 0, 0, w, h, f.at("rotated").asBool(), false});
            }
            for (const Stored& piece : stored)
            {
                const int x = piece.x;
                const int y = piece.y;
                const bool rotated = piece.rotated;
                const int coveredW = rotated ? piece.h : piece.w;
                const int coveredH = rotated ? piece.w : piece.h;
                ASSERT_GE(x, 1);
                ASSERT_GE(y, 1);
                ASSERT_LE(x + coveredW + 1, atlas.width());
                ASSERT_LE(y + coveredH + 1, atlas.height());

                // Atlas pixel of the stored rectangle's pixel (px, py), clamped to the picture as
                // GL clamps a texture of its own: (-1, 0) is the extruded column left of it, the
                // picture's own pixels there when the rectangle is a piece inside the picture.
                const auto atlasPixel = [&](int px, int py)
                { return rotated ? atlas.pixelRGBA(x + piece.h - 1 - py, y + px) : atlas.pixelRGBA(x + px, y + py); };
                int wrong = 0;
                for (int py = -1; py <= piece.h; ++py)
                {
                    for (int px = -1; px <= piece.w; ++px)
                    {
                        const int cx = std::clamp(piece.left + px, 0, w - 1);
                        const int cy = std::clamp(piece.top + py, 0, h - 1);
                        const uint32_t expected = own.pixelRGBA(cx, cy);
                        const uint32_t actual = atlasPixel(px, py);
                        // Fully transparent pixels may differ in colour, which nothing shows.
                        const bool bothClear = (expected & 0xffu) == 0 && (actual & 0xffu) == 0;
                        if (expected != actual && !bothClear && wrong++ < 3)
                        {
                            ADD_FAILURE() << "pixel " << px << "," << py << " of the piece at " << piece.left << ","
                                          << piece.top << " is " << std::hex << actual << ", not " << expected;
                        }
                        // An opaque piece hides what is behind it: filtering anywhere inside it
                        // reads only wholly opaque pixels.
                        if (piece.opaque && (actual & 0xffu) != 0xffu && wrong++ < 3)
                        {
                            ADD_FAILURE() << "pixel " << px << "," << py << " of the opaque piece at " << piece.left
                                          << "," << piece.top << " has alpha " << (actual & 0xffu);
                        }
                    }
                }
                EXPECT_EQ(wrong, 0);
                placed.push_back({name, x - 1, y - 1, x + coveredW + 1, y + coveredH + 1});
            }
        }
        for (size_t i = 0; i < placed.size(); ++i)
        {
            for (size_t j = i + 1; j < placed.size(); ++j)
            {
                const Placed& a = placed[i];
                const Placed& b = placed[j];
                const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
                EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap with their edges";
            }
        }
    }
    EXPECT_GT(packed.size(), 40u) << "the ride's, the HUD's and the menu's pictures are packed";
}

} // namespace
