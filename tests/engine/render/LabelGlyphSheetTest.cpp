#include "GLTestContext.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using engine::Director;
using engine::Image;
using engine::Label;
using engine::Vec2;

// Labels drawn from the shared glyph sheet on a real context, with the shipped fonts; every test
// skips when they are not there.
struct LabelGlyphSheet : ::testing::Test
{
    void SetUp() override
    {
        const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
        fonts = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
        ASSERT_TRUE(std::filesystem::exists(fonts + "/fonts/Roboto-Condensed.ttf")) << "no fonts in " << fonts;
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        previousRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        engine::FileUtils::getInstance()->setAssetsRoot(fonts);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        context->resize(1280, 720);
        auto* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        if (context)
        {
            Director::getInstance()->reset();
            Director::getInstance()->getRenderer()->setBatchMerging(true);
            engine::TextureCache::getInstance()->removeAllTextures();
            engine::FileUtils::getInstance()->setAssetsRoot(previousRoot);
        }
    }
    Image step()
    {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        return Director::getInstance()->getRenderer()->readPixels();
    }
    static uint32_t at(const Image& image, int x, int y)
    {
        return image.pixelRGBA(x, image.height() - 1 - y);
    }

    std::string fonts;
    GLTestContext* context = nullptr;
    TempFolder writable;
    std::string previousRoot;
    engine::Scene* scene = nullptr;
};

struct Style
{
    const char* font;
    float size;
    engine::Color4B colour;
};

Label* makeLabel(const Style& style, const std::string& text, bool sheet)
{
    Label* label = Label::createWithTTF("0", style.font, style.size);
    label->setTextColor(style.colour);
    label->setSharesGlyphSheet(sheet);
    label->setString(text);
    return label;
}

// On screen a label drawn from the sheet is what the label's own texture shows, pixel for pixel:
// every cached character alone and after every other, longer strings and the HUD's numbers, in
// several styles, at whole and at half-pixel positions (where linear filtering reaches across
// the glyphs' edges), under a parent's tint and opacity. Each text is drawn twice side by side,
// from the sheet and from a texture of its own, and the two cells are compared.
TEST_F(LabelGlyphSheet, DrawsWhatTheLabelsOwnTextureShowsPixelForPixel)
{
    const Style styles[] = {
        {"fonts/Roboto-Condensed.ttf", 30, {255, 255, 255, 255}},
        {"fonts/Roboto-Condensed.ttf", 30, {255, 200, 0, 230}},
        {"fonts/RobotoCondensed-Bold.ttf", 22, {255, 255, 255, 255}},
        {"fonts/Roboto-Condensed.ttf", 13, {90, 255, 140, 255}},
    };
    std::vector<std::string> texts = labelTexts("0123456789 .:-+%", 5, 40, 8);
    for (const char* number : {"0", "7", "42", "605", "6052", "60525", "123450", "99999"})
    {
        texts.emplace_back(number);
    }

    constexpr int kCellWidth = 150;
    constexpr int kCellHeight = 56;
    constexpr int kPairsPerRow = 4;
    constexpr int kRows = 720 / kCellHeight;
    struct Placement
    {
        const char* what;
        Vec2 offset;
        engine::Color3B tint;
        uint8_t opacity;
    };
    const Placement placements[] = {
        {"whole pixels", Vec2(8, 8), {255, 255, 255}, 255},
        {"half pixels", Vec2(8.5f, 8.5f), {255, 255, 255}, 255},
        {"a tinted, half-transparent parent", Vec2(8.5f, 8), {200, 120, 255}, 150},
    };
    int fromSheet = 0;
    for (const Style& style : styles)
    {
        for (const Placement& placement : placements)
        {
            SCOPED_TRACE(std::string(style.font) + " " + std::to_string(style.size) + ", " + placement.what);
            for (size_t first = 0; first < texts.size(); first += kPairsPerRow * kRows)
            {
                engine::Node* sheet = engine::Node::create();
                sheet->setColor(placement.tint);
                sheet->setOpacity(placement.opacity);
                scene->addChild(sheet);
                std::vector<std::pair<std::string, Vec2>> cells;
                for (size_t i = first; i < std::min(texts.size(), first + kPairsPerRow * kRows); ++i)
                {
                    const int cell = static_cast<int>(i - first);
                    const Vec2 origin(static_cast<float>((cell % kPairsPerRow) * 2 * kCellWidth),
                                      static_cast<float>((cell / kPairsPerRow) * kCellHeight));
                    Label* shared = makeLabel(style, texts[i], true);
                    Label* own = makeLabel(style, texts[i], false);
                    EXPECT_FALSE(own->isDrawnFromGlyphSheet());
                    EXPECT_EQ(shared->getContentSize(), own->getContentSize()) << '"' << texts[i] << '"';
                    fromSheet += shared->isDrawnFromGlyphSheet() ? 1 : 0;
                    for (Label* label : {shared, own})
                    {
                        label->setAnchorPoint(Vec2(0.0f, 0.0f));
                        sheet->addChild(label);
                    }
                    shared->setPosition(origin + placement.offset);
                    own->setPosition(origin + placement.offset + Vec2(kCellWidth, 0));
                    cells.emplace_back(texts[i], origin);
                }
                const Image image = step();
                for (const auto& [text, origin] : cells)
                {
                    EXPECT_EQ(pixelsUnlikeTheNextCell(image, origin, kCellWidth, kCellHeight), 0) << '"' << text << '"';
                }
                sheet->removeFromParent();
            }
        }
    }
    // Most of these texts are drawn from the sheet; the comparison above is not of two own textures.
    EXPECT_GT(fromSheet, static_cast<int>(texts.size() * std::size(styles) * std::size(placements)) / 2);
}

// The HUD's case: numbers in one style come from one sheet, several labels in a row are one draw
// call, and a change of text makes or uploads no texture. A letter, a shadow or sharing switched
// off gives the label a texture of its own; back to plain digits, it is drawn from the sheet again.
TEST_F(LabelGlyphSheet, LabelsOfOneStyleShareOneSheetAndOneDrawCall)
{
    const Style hud{"fonts/Roboto-Condensed.ttf", 30, {255, 255, 255, 255}};
    std::vector<Label*> labels;
    for (const char* text : {"0", "42", "605", "60525", "3"})
    {
        Label* label = makeLabel(hud, text, true);
        EXPECT_TRUE(label->isDrawnFromGlyphSheet()) << text;
        label->setPosition(100.0f + 200.0f * static_cast<float>(labels.size()), 600.0f);
        scene->addChild(label);
        labels.push_back(label);
    }
    engine::Texture2D* sheet = labels[0]->getTexture();
    ASSERT_NE(sheet, nullptr);
    // What the sheet alone batches: the batch page would take the label's own texture in too.
    Director::getInstance()->getRenderer()->setBatchMerging(false);
    for (Label* label : labels)
    {
        EXPECT_EQ(label->getTexture(), sheet);
    }
    const engine::Renderer* renderer = Director::getInstance()->getRenderer();
    step();
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);

    Label* distance = labels[3];
    const int textures = engine::Texture2D::liveGLTextures();
    for (int d = 60525; d < 60725; d += 7)
    {
        distance->setString(std::to_string(d));
        ASSERT_TRUE(distance->isDrawnFromGlyphSheet()) << d;
        step();
    }
    EXPECT_EQ(engine::Texture2D::liveGLTextures(), textures) << "no texture made for a new number";
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);

    struct Case
    {
        const char* what;
        std::function<void(Label&)> leave;
        std::function<void(Label&)> back;
    };
    const Case cases[] = {
        {"a letter", [](Label& l) { l.setString("605 m"); }, [](Label& l) { l.setString("605"); }},
        {"a shadow", [](Label& l) { l.enableShadow(); }, [](Label& l) { l.disableShadow(); }},
        {"sharing off", [](Label& l) { l.setSharesGlyphSheet(false); }, [](Label& l) { l.setSharesGlyphSheet(true); }},
    };
    Label* middle = labels[2];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.leave(*middle);
        EXPECT_FALSE(middle->isDrawnFromGlyphSheet());
        ASSERT_NE(middle->getTexture(), nullptr);
        EXPECT_NE(middle->getTexture(), sheet);
        step();
        EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 3u) << "the sheet's labels on either side of it";
        c.back(*middle);
        EXPECT_TRUE(middle->isDrawnFromGlyphSheet());
        EXPECT_EQ(middle->getTexture(), sheet);
        step();
        EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
    }
}

// A face keeps sheets for a few text colours; a label in one colour more gets a texture of its
// own, with the same picture.
TEST_F(LabelGlyphSheet, ColoursBeyondTheFacesFewGetTheirOwnTexture)
{
    std::vector<Label*> labels;
    int fromSheet = 0;
    for (uint8_t shade = 0; shade < 6; ++shade)
    {
        // A size no other test uses, so the face starts with no sheets.
        const Style style{"fonts/Roboto-Condensed.ttf", 32, {static_cast<uint8_t>(250 - shade * 30), 255, 255, 255}};
        Label* shared = makeLabel(style, "2468", true);
        Label* own = makeLabel(style, "2468", false);
        fromSheet += shared->isDrawnFromGlyphSheet() ? 1 : 0;
        ASSERT_NE(shared->getTexture(), nullptr);
        EXPECT_EQ(shared->getContentSize(), own->getContentSize());
        for (Label* label : {shared, own})
        {
            label->setAnchorPoint(Vec2(0.0f, 0.0f));
            scene->addChild(label);
        }
        shared->setPosition(10.0f, 10.0f + 60.0f * shade);
        own->setPosition(210.0f, 10.0f + 60.0f * shade);
    }
    EXPECT_EQ(fromSheet, 4);
    const Image image = step();
    int different = 0;
    for (int y = 0; y < 360; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            different += at(image, x, y) != at(image, x + 200, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
}

// A sheet made while no GL context was current (a process that starts headless) is uploaded once
// one is, at the next change of text: the numbers do not stay invisible.
TEST_F(LabelGlyphSheet, ASheetMadeWithoutAContextIsUploadedOnceThereIsOne)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    ASSERT_NE(current, nullptr);
    // A size no other test uses, so its sheet is made here.
    const Style style{"fonts/Roboto-Condensed.ttf", 34, {255, 255, 255, 255}};
    SDL_GL_MakeCurrent(window, nullptr);
    Label* shared = makeLabel(style, "808", true);
    SDL_GL_MakeCurrent(window, current);
    ASSERT_TRUE(shared->isDrawnFromGlyphSheet());
    EXPECT_EQ(shared->getTexture()->getName(), 0u);

    shared->setString("909");
    ASSERT_TRUE(shared->isDrawnFromGlyphSheet());
    EXPECT_NE(shared->getTexture()->getName(), 0u);
    Label* own = makeLabel(style, "909", false);
    for (Label* label : {shared, own})
    {
        label->setAnchorPoint(Vec2(0.0f, 0.0f));
        scene->addChild(label);
    }
    shared->setPosition(10.0f, 10.0f);
    own->setPosition(210.0f, 10.0f);
    const Image image = step();
    int different = 0;
    int lit = 0;
    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            different += at(image, x, y) != at(image, x + 200, y) ? 1 : 0;
            lit += at(image, x, y) != 0x000000FFu ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_GT(lit, 50);
}

} // namespace
