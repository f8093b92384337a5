#include "Classes/CompletedAchievement.h"

#include "Classes/ListManager.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Saturating.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace
{

// The first row's centre lies this far below the top of the inner area, the last one at least
// kBottomRowY above its bottom.
constexpr float kTopRowDrop = 34.0f;
constexpr float kBottomRowY = 76.0f;
constexpr float kRowPitch = 90.0f;
// The inner area is never shorter than this: fourteen rows fill it exactly.
constexpr float kLeastInnerHeight = 1280.0f;
constexpr const char* kNoneYet = "No completed tasks yet";

} // namespace

CompletedAchievement* CompletedAchievement::create()
{
    return engine::makeAutoreleased<CompletedAchievement>();
}

engine::Scene* CompletedAchievement::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CompletedAchievement::create());
    return scene;
}

bool CompletedAchievement::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }

    engine::Sprite* background = Pictures::sprite("achievement_bg.jpg");
    background->setPosition(640.0f, 360.0f);
    addChild(background);

    completedtask();

    // The inner area is one screen width square, and grows with the rows beyond the fourteen
    // that fill it, so the last row can always be scrolled into view.
    const float rows = static_cast<float>(completedTexts.size());
    const float innerHeight = std::max(kLeastInnerHeight, kTopRowDrop + kRowPitch * (rows - 1.0f) + kBottomRowY);
    scrollView = engine::ScrollView::create();
    scrollView->setContentSize(engine::Size(1280.0f, 550.0f));
    scrollView->setPosition(0.0f, 113.0f);
    scrollView->setInnerContainerSize(engine::Size(1280.0f, innerHeight));
    addChild(scrollView);

    // An empty list says so, rather than leaving a bare background.
    if (completedTexts.empty())
    {
        engine::Label* none = engine::Label::createWithTTF(kNoneYet, "fonts/Roboto-Condensed.ttf", 42.0f);
        none->setPosition(640.0f, 388.0f);
        addChild(none, 3);
    }

    const float topRowY = innerHeight - kTopRowDrop;
    for (size_t i = 0; i < completedTexts.size(); ++i)
    {
        const float y = topRowY - kRowPitch * static_cast<float>(i);

        engine::Sprite* tab = Pictures::sprite("tab.png");
        tab->setPosition(640.0f, y);
        scrollView->addChild(tab);

        engine::Sprite* tick = Pictures::sprite("ok_icon.png");
        tick->setPosition(1145.0f, y);
        scrollView->addChild(tick, 3);

        engine::Sprite* divider = Pictures::sprite("divider_main_screen.png");
        divider->setPosition(640.0f, y);
        divider->setScaleX(4.2f);
        scrollView->addChild(divider, 30);

        engine::Label* text = engine::Label::createWithTTF(completedTexts[i], "fonts/Roboto-Condensed.ttf", 42.0f);
        text->setPosition(640.0f, y);
        scrollView->addChild(text, 3);
    }

    engine::MenuItemSprite* back =
        Pictures::menuItem("back.png", "back_touch.png", [this](engine::Ref* sender) { keyBackClicked(sender); });
    back->setPosition(640.0f, 40.0f);
    engine::Menu* menu = engine::Menu::create(back);
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 3);
    return true;
}

void CompletedAchievement::completedtask()
{
    const engine::ValueMap root = ListManager::getInstance()->GetPlistData("task");
    const engine::ValueVector& tasks = root.at("Tasks").asValueVector();
    const int count = static_cast<int>(tasks.size());

    // The completed levels and the current one; once every level is complete there is no
    // current one. Never read past the list, even when "LEVEL" is larger than a damaged list.
    int levels = engine::saturatingAdd(SavedKeys::get(SavedKeys::LEVEL), 1);
    if (levels > count / 3)
    {
        levels = count / 3;
    }
    completedTexts.clear();
    for (int i = 0; i < 3 * levels; ++i)
    {
        const engine::ValueMap& entry = tasks[static_cast<size_t>(i)].asValueMap();
        if (entry.at("IsDone").asBool())
        {
            completedTexts.push_back(entry.at("Discription").asString());
        }
    }
}

void CompletedAchievement::keyBackClicked(engine::Ref* /*sender*/)
{
    engine::AudioEngine::getInstance()->playEffect("click3.mp3");
    if (m_exit.take())
    {
        engine::Director::getInstance()->popScene();
    }
}
