/*
 * Loads the store's layout, puts price and count labels on its buttons, and turns touches into
 * purchases or a change of scene. init looks the buttons up before it makes the labels, because
 * the labels become their children, and resets the saved multiplier before the counts are read.
 * Touches then arrive in onButtonClick, which leaves on a press and buys on a release. A purchase
 * goes to the saved keys first, and to the members and labels only once that save has succeeded.
 */
#include "Classes/ExtraStuff.h"

#include "Classes/Chosebike.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionSlideIn.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/MessageBox.h"

#include <string>

namespace
{

const char* const kLayout = "NewFolder/ExtraStuffCollect.csb";
const char* const kFont = "fonts/Roboto-Condensed.ttf";
const char* const kClick = "click3.mp3";
const char* const kMessageTitle = "Quenmark";
const char* const kNotEnoughCoins = "Not enough coins";

constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr float kBalanceFontSize = 30.0f;
constexpr float kPriceFontSize = 35.0f;
constexpr float kCountFontSize = 30.0f;

// The balance, top right, and where the price and count labels sit on a power-up button (in the
// button's own space).
const engine::Vec2 kCoinsIconPosition(1092.0f, 649.0f);
const engine::Vec2 kCoinsLabelPosition(1170.0f, 649.0f);
const engine::Vec2 kHelmetPricePosition(133.0f, 18.0f);
const engine::Vec2 kDoublerPricePosition(121.0f, 18.0f);
const engine::Vec2 kSlowmoPricePosition(133.0f, 18.0f);
const engine::Vec2 kHelmetCountPosition(272.0f, 57.0f);
const engine::Vec2 kDoublerCountPosition(271.0f, 57.0f);
const engine::Vec2 kSlowmoCountPosition(274.0f, 57.0f);

// A label on `parent` (nothing when there is no parent: the button is missing from the layout).
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour,
                        const engine::Vec2& position)
{
    if (!parent)
    {
        return nullptr;
    }
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label)
    {
        return nullptr;
    }
    label->setTextColor(colour);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// Skips a label that was never made, so buy can update the screen without knowing which buttons
// the layout had.
void show(engine::Label* label, const std::string& text)
{
    if (label)
    {
        label->setString(text);
    }
}

void scale(engine::Node* node, float value)
{
    if (node)
    {
        node->setScale(value);
    }
}

} // namespace

int ExtraStuff::biketype = 0;

ExtraStuff* ExtraStuff::create()
{
    return engine::makeAutoreleased<ExtraStuff>();
}

engine::Scene* ExtraStuff::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (ExtraStuff* layer = ExtraStuff::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

bool ExtraStuff::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    coins = SavedKeys::get(SavedKeys::coins);

    layoutRoot = engine::LayoutLoader::createNode(kLayout);
    if (layoutRoot)
    {
        addChild(layoutRoot);
        // button() dereferences layoutRoot, so these lookups belong inside this branch. If the
        // layout fails to load, the three members stay null and addLabel makes nothing for them.
        doublerButton = button(kDoublerTag);
        helmetButton = button(kHelmetTag);
        slowmoButton = button(kSlowmoTag);
        for (engine::Button* each : {doublerButton, helmetButton, slowmoButton, button(kBackTag), button(kBeginTag)})
        {
            if (each)
            {
                each->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                            { onButtonClick(sender, type); });
            }
        }
    }
    else
    {
        engine::log("ExtraStuff: %s could not be loaded; the store has no buttons (the back key still works)", kLayout);
    }

    // The multiplier bought here is for the coming ride only.
    SavedKeys::set(SavedKeys::avaldoubler, 1);
    doublerPrice = kDoublerStartPrice;
    setKeyboardEnabled(true);

    coins = SavedKeys::get(SavedKeys::coins);
    winSize = engine::Director::getInstance()->getWinSize();

    engine::Sprite* coinsIcon = Pictures::sprite("coins.png");
    coinsIcon->setPosition(kCoinsIconPosition);
    addChild(coinsIcon);
    // Attached to the layer rather than to the layout, so the balance shows even when the layout
    // could not be loaded.
    coinsLabel = addLabel(this, std::to_string(coins), kBalanceFontSize, kGreen, kCoinsLabelPosition);

    helmetPriceLabel =
        addLabel(helmetButton, std::to_string(kHelmetPrice), kPriceFontSize, kBlack, kHelmetPricePosition);
    doublerPriceLabel =
        addLabel(doublerButton, std::to_string(doublerPrice), kPriceFontSize, kBlack, kDoublerPricePosition);
    slowmoPriceLabel =
        addLabel(slowmoButton, std::to_string(kSlowmoPrice), kPriceFontSize, kBlack, kSlowmoPricePosition);
    // Has to follow both the button lookup and the multiplier's reset, since it hangs labels on
    // those buttons and reads that key.
    addavalablestuffathud();
    return true;
}

// Makes new labels on each call instead of changing the old ones, so a second call would stack
// another set on the buttons. Later changes go through show in buy.
void ExtraStuff::addavalablestuffathud()
{
    helmetCount = SavedKeys::get(SavedKeys::avalhelemet);
    slowmoCount = SavedKeys::get(SavedKeys::avalslowmotions);
    doublerCount = SavedKeys::get(SavedKeys::avaldoubler);
    const engine::Color4B white{255, 255, 255, 255};
    helmetLabel = addLabel(helmetButton, std::to_string(helmetCount), kCountFontSize, white, kHelmetCountPosition);
    doublerLabel =
        addLabel(doublerButton, "x " + std::to_string(doublerCount), kCountFontSize, white, kDoublerCountPosition);
    slowmoLabel = addLabel(slowmoButton, std::to_string(slowmoCount), kCountFontSize, white, kSlowmoCountPosition);
}

// The cast turns a node of another type into null, so a wrong layout is logged and reported just
// like a missing button. Callers must have a loaded layoutRoot and must accept null.
engine::Button* ExtraStuff::button(int tag) const
{
    auto* found = dynamic_cast<engine::Button*>(layoutRoot->getChildByTag(tag));
    if (!found)
    {
        engine::log("ExtraStuff: %s has no button with tag %d", kLayout, tag);
    }
    return found;
}

void ExtraStuff::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/)
{
    goBack();
}

void ExtraStuff::onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    // The tag belongs to Node, not Ref, so a sender that is no Node cannot be told apart from the
    // others and is ignored.
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
    {
        return;
    }
    const int tag = node->getTag();
    if (type == engine::Widget::TouchEventType::Began)
    {
        engine::AudioEngine::getInstance()->playEffect(kClick);
        switch (tag)
        {
        case kBackTag:
            goBack();
            break;
        case kBeginTag:
            begin();
            break;
        case kDoublerTag:
        case kHelmetTag:
        case kSlowmoTag:
            highlight(tag, kHighlightScale);
            break;
        default:
            break;
        }
        return;
    }
    // A purchase needs the finger lifted inside its button; a press that slid off buys nothing
    // and leaves its labels highlighted.
    if (type == engine::Widget::TouchEventType::Ended && (tag == kDoublerTag || tag == kHelmetTag || tag == kSlowmoTag))
    {
        // The labels return to normal size before the purchase is tried, so a refused one does not
        // leave them enlarged.
        highlight(tag, 1.0f);
        buy(tag);
    }
}

void ExtraStuff::goBack()
{
    if (!m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene())
    {
        // This layer can be among the children removed, and may be destroyed with them. What
        // follows therefore uses only locals and statics; reading a member here could touch a
        // freed object.
        running->removeAllChildrenWithCleanup(true);
    }
    director->replaceScene(
        engine::TransitionSlideIn::createFromRight(kBackTransitionSeconds, Chosebike::createScene()));
}

void ExtraStuff::begin()
{
    if (!m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene())
    {
        running->removeAllChildrenWithCleanup(true);
    }
    // biketype is static, so it can still be read after the children are gone. The bike is handed
    // over before the loading scene is created.
    MainScene::setnextbike(biketype);
    director->replaceScene(GamePlayLoad::createScene());
}

void ExtraStuff::buy(int tag)
{
    // The doubler is the fallback in both this choice and the key's below, so any other tag would
    // be sold as a doubler. onButtonClick lets only the three power-up tags through.
    const int price = tag == kHelmetTag ? kHelmetPrice : tag == kSlowmoTag ? kSlowmoPrice : doublerPrice;
    // A balance equal to the price is enough: 100 coins buy a helmet and leave 0. Passing this
    // test also keeps coins - price from going negative.
    if (coins < price)
    {
        engine::MessageBox::show(kMessageTitle, kNotEnoughCoins);
        return;
    }

    const SavedKeys::IntKey& key = tag == kHelmetTag   ? SavedKeys::avalhelemet
                                   : tag == kSlowmoTag ? SavedKeys::avalslowmotions
                                                       : SavedKeys::avaldoubler;
    // Counts up from the saved value, not from the member shown on screen.
    const int count = engine::saturatingAdd(SavedKeys::get(key), 1);
    // The item and its price are saved together: a kill between two writes would otherwise
    // leave a free item or coins spent on nothing.
    if (!SavedKeys::Batch().set(key, count).set(SavedKeys::coins, coins - price).save())
    {
        engine::log("ExtraStuff: the purchase could not be saved; nothing was bought");
        return;
    }
    // Reached only after a successful save, so a refused one leaves the balance, counts and prices
    // on screen as they were.
    coins -= price;
    if (tag == kDoublerTag)
    {
        // With 1700 coins, the first doubler costs 500 and leaves 1200, the second costs 1000 and
        // leaves 200, and the third, at 1500, is refused.
        doublerPrice = engine::saturatingAdd(doublerPrice, kDoublerPriceStep);
        show(doublerPriceLabel, std::to_string(doublerPrice));
        doublerCount = count;
    }
    else if (tag == kHelmetTag)
    {
        helmetCount = count;
    }
    else
    {
        slowmoCount = count;
    }
    show(coinsLabel, std::to_string(coins));
    show(countLabelFor(tag), std::to_string(count));
}

// Sets an absolute scale, so repeated presses do not add up, and a value of 1 undoes the highlight
// whatever came before.
void ExtraStuff::highlight(int tag, float value)
{
    scale(countLabelFor(tag), value);
    scale(coinsLabel, value);
}

// Null, for another tag or for a label that was never made, is a normal result: show and scale
// both skip it.
engine::Label* ExtraStuff::countLabelFor(int tag) const
{
    switch (tag)
    {
    case kDoublerTag:
        return doublerLabel;
    case kHelmetTag:
        return helmetLabel;
    case kSlowmoTag:
        return slowmoLabel;
    default:
        return nullptr;
    }
}
