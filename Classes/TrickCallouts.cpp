#include "Classes/TrickCallouts.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Label.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const kFont = "fonts/Roboto-Condensed.ttf";
constexpr float kFontSize = 44.0f;
constexpr float kComboFontSize = 56.0f;
constexpr float kPopFrom = 0.3f;
constexpr float kPopOvershoot = 1.15f;
// GOLD for tricks, with an INK shadow so a word reads against rock and lamps alike.
const engine::Color4B kTrickColour{0xff, 0xcc, 0x33, 0xff};
const engine::Color4B kComboColour{0xff, 0x8a, 0x1f, 0xff};
const engine::Color4B kShadow{0x0d, 0x0f, 0x14, 0xe0};
// A front flip is the back flip's sound a little higher, so the two tell apart by ear.
constexpr float kFrontFlipPitch = 1.2f;
} // namespace

TrickCallouts* TrickCallouts::create()
{
    return engine::makeAutoreleased<TrickCallouts>();
}

TrickCallouts::~TrickCallouts() = default;

std::string TrickCallouts::wordFor(const TrickJudge::Event& event)
{
    using Kind = TrickJudge::Event::Kind;
    if (!event.counts)
    {
        return {};
    }
    switch (event.kind)
    {
    case Kind::BackFlip:
        return "BACK FLIP!";
    case Kind::FrontFlip:
        return "FRONT FLIP!";
    case Kind::Wheelie:
        // In the distance counter's units, as the tasks count a wheelie's length.
        return "WHEELIE " + std::to_string(event.points / 10);
    case Kind::Stoppie:
        return "STOPPIE " + std::to_string(event.points / 10);
    case Kind::RoofTouch:
        return "ROOF TOUCH!";
    }
    return {};
}

const char* TrickCallouts::soundFor(const TrickJudge::Event& event)
{
    using Kind = TrickJudge::Event::Kind;
    switch (event.kind)
    {
    case Kind::BackFlip:
    case Kind::FrontFlip:
        return "trick_flip.mp3";
    case Kind::Wheelie:
        return "trick_wheelie.mp3";
    case Kind::Stoppie:
        return "trick_stoppie.mp3";
    case Kind::RoofTouch:
        return "roof_touch.mp3";
    }
    return "trick_flip.mp3";
}

void TrickCallouts::sweep()
{
    // A word whose animation is over goes here, outside the action that ran it.
    std::vector<engine::Node*> done;
    for (engine::Node* word : getChildren())
    {
        if (word->getNumberOfRunningActions() == 0)
        {
            done.push_back(word);
        }
    }
    for (engine::Node* word : done)
    {
        removeChild(word, true);
    }
}

void TrickCallouts::frame(const TrickJudge::Events& events, engine::Vec2 bike, bool airborne)
{
    sweep();
    place(bike);
    for (const TrickJudge::Event& event : events)
    {
        const std::string word = wordFor(event);
        if (word.empty())
        {
            continue;
        }
        const bool roof = event.kind == TrickJudge::Event::Kind::RoofTouch;
        if (roof && m_roofWord && m_roofWord->getParent() == this)
        {
            // A tyre skimming the roof touches it again and again: one word counts them up.
            ++m_roofTouches;
            m_roofWord->setString(word + " X" + std::to_string(m_roofTouches));
        }
        else
        {
            const bool front = event.kind == TrickJudge::Event::Kind::FrontFlip;
            engine::Label* shown = show(word, bike, soundFor(event), front ? kFrontFlipPitch : 1.0f);
            if (roof)
            {
                m_roofWord = shown;
                m_roofTouches = 1;
            }
        }
        if (airborne || m_wasAirborne)
        {
            ++m_jumpTricks;
        }
    }
    if (m_wasAirborne && !airborne)
    {
        if (m_jumpTricks >= 2)
        {
            show("COMBO X" + std::to_string(m_jumpTricks), bike, "trick_combo.mp3");
        }
        m_jumpTricks = 0;
    }
    m_wasAirborne = airborne;
}

engine::Label* TrickCallouts::show(const std::string& word, engine::Vec2 bike, const char* sound, float pitch)
{
    engine::AudioEngine::getInstance()->playEffect(sound, false, pitch);
    const bool combo = word.rfind("COMBO", 0) == 0;
    engine::Label* label = engine::Label::createWithTTF(word, kFont, combo ? kComboFontSize : kFontSize);
    if (label == nullptr)
    {
        return nullptr;
    }
    // The words on the screen move up a place; the oldest gives way once the stack is full.
    std::vector<engine::Node*> full;
    for (engine::Node* older : getChildren())
    {
        older->setTag(older->getTag() + 1);
        if (older->getTag() >= kMostWords)
        {
            full.push_back(older);
        }
    }
    for (engine::Node* older : full)
    {
        removeChild(older, true);
    }
    label->setName(kWordName);
    label->setTag(0);
    label->setTextColor(combo ? kComboColour : kTrickColour);
    label->enableShadow(kShadow, engine::Size(3.0f, -3.0f));
    label->setScale(kPopFrom);
    addChild(label);
    place(bike);
    label->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPopSeconds * 0.7f, kPopOvershoot), engine::ScaleTo::create(kPopSeconds * 0.3f, 1.0f),
        engine::DelayTime::create(kHoldSeconds), engine::FadeOut::create(kFadeSeconds)));
    return label;
}

void TrickCallouts::place(engine::Vec2 bike)
{
    // The stack rides with the bike, its newest word lowest, and stays inside the band: over the
    // bike where there is room, under it when the bike is up at the roof.
    const float height = static_cast<float>(std::max<size_t>(getChildrenCount(), 1) - 1) * kStackGap;
    float base = bike.y + kAboveBike;
    if (base + height > kHighestY)
    {
        base = bike.y - kAboveBike - height;
    }
    base = std::clamp(base, kLowestY, kHighestY - height);
    for (engine::Node* word : getChildren())
    {
        word->setPosition(bike.x, base + static_cast<float>(word->getTag()) * kStackGap);
    }
}
