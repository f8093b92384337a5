#include "Classes/TrickCallouts.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

bool TrickCallouts::init()
{
    if (!Node::init())
    {
        return false;
    }
    m_words.reserve(kMostWords + 1);
    // Empty until the first mark: a label with no text renders nothing.
    m_markWord = engine::Label::createWithTTF("", kFont, kFontSize);
    if (m_markWord)
    {
        style(*m_markWord, false);
    }
    scheduleUpdate();
    return true;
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

void TrickCallouts::update(float dt)
{
    // As the words' actions would run them: pop from kPopFrom past full size and back, hold, fade.
    constexpr float kOvershootSeconds = kPopSeconds * 0.7f;
    constexpr float kSettleSeconds = kPopSeconds - kOvershootSeconds;
    for (size_t i = m_words.size(); i-- > 0;)
    {
        Word& word = m_words[i];
        word.age += dt;
        const float age = word.age;
        if (age >= kPopSeconds + kHoldSeconds + kFadeSeconds)
        {
            remove(i);
            continue;
        }
        float scale = 1.0f;
        if (age < kOvershootSeconds)
        {
            scale = kPopFrom + (kPopOvershoot - kPopFrom) * age / kOvershootSeconds;
        }
        else if (age < kPopSeconds)
        {
            scale = kPopOvershoot + (1.0f - kPopOvershoot) * (age - kOvershootSeconds) / kSettleSeconds;
        }
        word.label->setScale(scale);
        const float faded = std::clamp((age - kPopSeconds - kHoldSeconds) / kFadeSeconds, 0.0f, 1.0f);
        word.label->setOpacity(static_cast<uint8_t>(std::lround(255.0f * (1.0f - faded))));
    }
}

void TrickCallouts::remove(size_t word)
{
    removeChild(m_words[word].label.get(), true);
    m_words.erase(m_words.begin() + static_cast<std::ptrdiff_t>(word));
}

void TrickCallouts::frame(const TrickJudge::Events& events, engine::Vec2 bike, bool airborne)
{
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
    // Styled while empty, so the text is rendered once, with its colour and shadow.
    engine::Label* label = engine::Label::createWithTTF("", kFont, combo ? kComboFontSize : kFontSize);
    if (label == nullptr)
    {
        return nullptr;
    }
    style(*label, combo);
    label->setString(word);
    enter(label, bike);
    return label;
}

void TrickCallouts::showMark(const std::string& word, engine::Vec2 bike, const char* sound)
{
    if (!m_markWord || m_markWord->getParent() == this)
    {
        show(word, bike, sound);
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(sound, false, 1.0f);
    m_markWord->setString(word);
    enter(m_markWord.get(), bike);
}

void TrickCallouts::style(engine::Label& label, bool combo)
{
    label.setName(kWordName);
    label.setTextColor(combo ? kComboColour : kTrickColour);
    label.enableShadow(kShadow, engine::Size(3.0f, -3.0f));
}

void TrickCallouts::enter(engine::Label* label, engine::Vec2 bike)
{
    // The words on the screen move up a place; the oldest gives way once the stack is full.
    for (size_t i = m_words.size(); i-- > 0;)
    {
        engine::Label& older = *m_words[i].label;
        older.setTag(older.getTag() + 1);
        if (older.getTag() >= kMostWords)
        {
            remove(i);
        }
    }
    label->setTag(0);
    label->setScale(kPopFrom);
    label->setOpacity(255);
    addChild(label);
    m_words.push_back(Word{label, 0.0f});
    place(bike);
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
