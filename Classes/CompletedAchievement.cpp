#include "Classes/CompletedAchievement.h"

#include "Classes/ListManager.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Saturating.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace
{

constexpr float kTopRowY = 1246.0f;
constexpr float kRowPitch = 90.0f;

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

    // The inner area is fixed at one screen width square: fourteen rows fill it.
    scrollView = engine::ScrollView::create();
    scrollView->setContentSize(engine::Size(1280.0f, 550.0f));
    scrollView->setPosition(0.0f, 113.0f);
    scrollView->setInnerContainerSize(engine::Size(1280.0f, 1280.0f));
    addChild(scrollView);

    for (size_t i = 0; i < completedTexts.size(); ++i)
    {
        const float y = kTopRowY - kRowPitch * static_cast<float>(i);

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
