#pragma once

#include "engine/ui/Layer.h"

#include <string>

namespace engine
{
class PageView;
class Scene;
class Slider;
class Text;
} // namespace engine

namespace uitest
{

// A small screen made the way the game's screens are: the demo layout (NewFolder/UiDemo.csb)
// found by tag, plus a page view and a slider built in code, every control routed to a handler
// that changes something a dump can see.
//
//   4/7   play button: the level text (10/99) counts its presses (on release)
//   4/8   a disabled button: does nothing
//   12    gift picture: shows or hides the lock sprite (17)
//   30    page view of three pages, pictures tagged 0, 1, 2; the text 31 shows "page N"
//         (from 1); a tap on the second page's picture shows a message box
//   40    slider from 0.001 to 1 (starting at 0.5); the text 41 shows its value with 3 decimals
class UiDemoScreen : public engine::Layer
{
public:
    static engine::Scene* createScene();
    static UiDemoScreen* create();
    bool init() override;

    static constexpr int kTagPages = 30;
    static constexpr int kTagPageText = 31;
    static constexpr int kTagSlider = 40;
    static constexpr int kTagSliderText = 41;

private:
    void addPages();
    void addSlider();

    engine::Node* m_layout = nullptr;
    engine::PageView* m_pages = nullptr;
    engine::Slider* m_slider = nullptr;
    engine::Text* m_pageText = nullptr;
    engine::Text* m_sliderText = nullptr;
    int m_presses = 0;
};

} // namespace uitest
