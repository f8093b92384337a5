#include "Classes/Background.h"

// The layer's input listeners must be complete types where its destructor is made.
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"

#include <cmath>

Background* Background::create()
{
    return engine::makeAutoreleased<Background>();
}

Background::~Background() = default;

bool Background::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    setbackground();
    return true;
}

// A picture at the layer's origin with its lower-left corner as its position, behind the ride.
// A missing picture gives an empty sprite (the texture cache has logged it).
engine::Sprite* Background::addPicture(const char* file)
{
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite == nullptr)
    {
        sprite = engine::Sprite::create();
    }
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    sprite->setPosition(engine::Vec2(0.0f, 0.0f));
    return sprite;
}

void Background::setbackground()
{
    engine::Sprite* sky = addPicture("bg.png");
    addChild(sky, kZOrder);
    skySprite = sky;

    const struct
    {
        const char* file;
        std::vector<engine::RefPtr<engine::Sprite>>& row;
    } rows[] = {{"bg_02.png", farRow}, {"bg_03.png", middleRow}, {"bg_04.png", nearRow}};
    for (const auto& r : rows)
    {
        for (int i = 0; i < kTilesPerRow; ++i)
        {
            engine::Sprite* tile = addPicture(r.file);
            if (!r.row.empty())
            {
                setbgPosition(r.row.back().get(), tile);
            }
            addChild(tile, kZOrder);
            r.row.emplace_back(tile);
        }
    }
}

void Background::setbgPosition(engine::Sprite* previous, engine::Sprite* next)
{
    next->setPosition(
        engine::Vec2(previous->getPositionX() + previous->getContentSize().width, previous->getPositionY()));
}

// A tile wholly off the left edge goes to the right end before anything of the frame moves, and
// then moves with the rest, so the row stays seamless.
void Background::scrollRow(std::vector<engine::RefPtr<engine::Sprite>>& row, float share)
{
    for (size_t i = 0; i < row.size(); ++i)
    {
        engine::Sprite* tile = row[i].get();
        if (tile->getPositionX() < -tile->getContentSize().width)
        {
            engine::RefPtr<engine::Sprite> recycled = row[i];
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(i));
            setbgPosition(row.back().get(), recycled.get());
            row.push_back(recycled);
        }
        engine::Sprite* moving = row[i].get();
        moving->setPositionX(moving->getPositionX() - share);
    }
}

void Background::bg_update(float d)
{
    const float move = std::fabs(d);
    scrollRow(farRow, move - move / 2.0f);
    scrollRow(middleRow, move - move / 4.0f);
    scrollRow(nearRow, move);
}
