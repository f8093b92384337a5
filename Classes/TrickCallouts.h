#pragma once

#include "Classes/TrickJudge.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine
{
class Label;
}

// The short words that answer what the rider did: "BACK FLIP!", "WHEELIE 24", "COMBO X3", a
// distance passed. Each word pops up over the bike (under it when the bike is up at the roof),
// holds and fades, then goes; it rides along with the bike meanwhile. Words that come together stack upwards instead of
// covering each other, the oldest giving way when kMostWords are up. Every word plays its sound; touches of the roof
// that follow while its word is up count on that word ("ROOF TOUCH! X3") without a sound each.
//
// A node of the ride layer, drawn over the bike and under the HUD; its words are kept between the
// slow-motion button and the HUD's top row of numbers, so they never cover them, and it listens
// to no touch. The counted tricks of one jump (from both wheels leaving the road to the landing)
// add up, and a landing after two or more shows the combo. The words' pop and fade run on the
// node's own update (in scaled time, also after the ride has stopped), and the distance marks are
// said by one label made with the node, so a ride's round figures allocate nothing. Main thread only.
class TrickCallouts : public engine::Node
{
public:
    static TrickCallouts* create();
    bool init() override;
    // Out of line: the roof word's label type is complete only in the source.
    ~TrickCallouts() override;

    // Ages the words on the screen: their pop, hold and fade; a word whose fade is over goes.
    void update(float dt) override;

    // One frame: the events the judge saw, where the bike is (points), and whether it flies.
    void frame(const TrickJudge::Events& events, engine::Vec2 bike, bool airborne);
    // A word of its own (a distance mark) over the bike, with its sound; the word's label, or
    // null when no label could be made.
    engine::Label* show(const std::string& word, engine::Vec2 bike, const char* sound, float pitch = 1.0f);
    // A distance mark ("3000!", "NEW BEST!"), in the trick words' style, through the node's own
    // mark label (a new one only while that one is still up).
    void showMark(const std::string& word, engine::Vec2 bike, const char* sound);

    // The band the words stay in, in screen points from the bottom: above the slow-motion button,
    // below the HUD's counters.
    static constexpr float kLowestY = 170.0f;
    static constexpr float kHighestY = 590.0f;
    // How far over the bike a word appears, how far apart stacked words are, and how many stack.
    static constexpr float kAboveBike = 110.0f;
    static constexpr float kStackGap = 52.0f;
    static constexpr int kMostWords = 4;
    // A word's life: pop in, hold, fade out.
    static constexpr float kPopSeconds = 0.15f;
    static constexpr float kHoldSeconds = 0.7f;
    static constexpr float kFadeSeconds = 0.35f;
    static constexpr const char* kWordName = "callout";

    // The word for a counted event, or empty for one that is not shown (a wheelie too short).
    static std::string wordFor(const TrickJudge::Event& event);
    static const char* soundFor(const TrickJudge::Event& event);

private:
    struct Word
    {
        engine::RefPtr<engine::Label> label;
        // Scaled seconds since it popped up.
        float age = 0.0f;
    };

    // Gives `label` the look of a word; `combo` in the combo's colour.
    static void style(engine::Label& label, bool combo);
    // Puts `label` at the bottom of the stack, the words there moving up a place.
    void enter(engine::Label* label, engine::Vec2 bike);
    void remove(size_t word);
    // Puts the words in their stack over the bike.
    void place(engine::Vec2 bike);

    // Tricks counted since both wheels left the road; 0 on the road.
    int m_jumpTricks = 0;
    bool m_wasAirborne = false;
    // The roof-touch word while it is up, and the touches it has counted.
    engine::RefPtr<engine::Label> m_roofWord;
    int m_roofTouches = 0;
    // The words on the screen, oldest first (room for a full stack made with the node).
    std::vector<Word> m_words;
    engine::RefPtr<engine::Label> m_markWord;
};
