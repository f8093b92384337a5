/*
 * Puts a screen together from a loaded layout and widgets made in code, and gives the controls
 * handlers whose results show in texts or visibility. createScene wraps the layer in a scene, and
 * init loads the layout, connects its controls by tag, then calls addPages and addSlider. The
 * handlers share the member pointers and the press count, so a widget or text must exist before an
 * event that uses it can arrive.
 */
#include "tests/engine/ui/UiDemoScreen.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace uitest
{

namespace
{

using Type = engine::Widget::TouchEventType;
const char* const kFont = "fonts/Roboto-Condensed.ttf";

} // namespace

engine::Scene* UiDemoScreen::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    UiDemoScreen* layer = create();
    // If the layer can't be made, the caller still gets a scene, only an empty one.
    if (layer)
    {
        scene->addChild(layer);
    }
    return scene;
}

UiDemoScreen* UiDemoScreen::create()
{
    return engine::makeAutoreleased<UiDemoScreen>();
}

bool UiDemoScreen::init()
{
    if (!Layer::init())
    {
        return false;
    }
    // Every lookup below goes through m_layout, so a failed load has to return before them.
    m_layout = engine::LayoutLoader::createNode("NewFolder/UiDemo.csb");
    if (!m_layout)
    {
        return false;
    }
    addChild(m_layout);

    // Each tag is looked up in its own parent: 7 under node 4, 99 under node 10. Moving a node in
    // the layout means changing its chain here.
    auto* play = dynamic_cast<engine::Button*>(m_layout->getChildByTag(4)->getChildByTag(7));
    auto* levelText = dynamic_cast<engine::Text*>(m_layout->getChildByTag(10)->getChildByTag(99));
    play->addTouchEventListener(
        [this, levelText](engine::Ref*, Type type)
        {
            if (type == Type::Ended)
            {
                // The count goes up before it is shown, so the first release shows "1".
                levelText->setString(std::to_string(++m_presses));
            }
        });
    auto* disabled = dynamic_cast<engine::Button*>(m_layout->getChildByTag(4)->getChildByTag(8));
    // The touch type is ignored on purpose of showing any event at all: even a Began that got
    // through would replace the level text.
    disabled->addTouchEventListener([levelText](engine::Ref*, Type) { levelText->setString("disabled button heard"); });
    auto* gift = dynamic_cast<engine::ImageView*>(m_layout->getChildByTag(12));
    engine::Node* lock = m_layout->getChildByTag(17);
    gift->addTouchEventListener(
        [lock](engine::Ref*, Type type)
        {
            if (type == Type::Ended)
            {
                lock->setVisible(!lock->isVisible());
            }
        });
    addPages();
    addSlider();
    return true;
}

void UiDemoScreen::addPages()
{
    m_pages = engine::PageView::create();
    m_pages->setContentSize({560, 300});
    m_pages->setPosition(40, 200);
    m_pages->setScrollThreshold(40);
    m_pages->setTag(kTagPages);
    for (int i = 0; i < 3; ++i)
    {
        engine::Panel* page = engine::Panel::create();
        page->setContentSize(m_pages->getContentSize());
        engine::ImageView* picture = engine::ImageView::create("play.png");
        picture->setTag(i);
        picture->setTouchEnabled(true);
        // The centre of a 560 × 300 page.
        picture->setPosition(280, 150);
        picture->addTouchEventListener(
            [i](engine::Ref*, Type type)
            {
                // `i` is captured by value because the loop is over by the time a tap comes.
                if (type == Type::Ended && i == 1)
                {
                    engine::MessageBox::show("Quenmark", "The second picture");
                }
            });
        page->addChild(picture);
        m_pages->addPage(page);
    }
    addChild(m_pages);

    m_pageText = engine::Text::create("page 1", kFont, 30);
    m_pageText->setTag(kTagPageText);
    m_pageText->setPosition(320, 170);
    addChild(m_pageText);
    // The index counts from 0, so index 2 shows "page 3". The starting text is written by hand
    // above, as this listener hears only later turns.
    m_pages->addEventListener([this](engine::Ref*, engine::PageView::EventType)
                              { m_pageText->setString("page " + std::to_string(m_pages->getCurrentPageIndex() + 1)); });
}

void UiDemoScreen::addSlider()
{
    m_slider =
        engine::Slider::create("NewFolder1/sickbar.png", "NewFolder1/sickbar_play.png", "NewFolder1/play_btn.png");
    // The range is set before the value, since setValue clamps to the range in force.
    m_slider->setMinimumValue(0.001f);
    m_slider->setMaximumValue(1.0f);
    m_slider->setValue(0.5f);
    m_slider->setPosition(640, 120);
    m_slider->setTag(kTagSlider);
    addChild(m_slider);

    m_sliderText = engine::Text::create("0.500", kFont, 30);
    m_sliderText->setTag(kTagSliderText);
    m_sliderText->setPosition(640, 160);
    addChild(m_sliderText);
    m_slider->addEventListener(
        [this](engine::Ref*, engine::Slider::EventType)
        {
            // Values in the slider's range take five characters, such as "0.001", plus the
            // terminator; snprintf would cut anything longer.
            char text[16];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(m_slider->getValue()));
            m_sliderText->setString(text);
        });
}

} // namespace uitest
