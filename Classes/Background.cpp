#include "Classes/Background.h"

// The layer's input listeners must be complete types where its destructor is made.
#include "engine/core/EventListenerAcceleration.h"
#include "engine/core/EventListenerKeyboard.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <utility>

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

void Background::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty)
{
    // Every child is drawn by `draw`, in the order the rows need.
    visitSkipping(renderer, parentTransform, parentDirty, ChildSpan{0, getChildrenCount()}, ChildSpan{});
}

void Background::draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform)
{
    // The sky is wholly opaque and under everything: its pieces go first into the far row's
    // opaque batch.
    gatherTile(renderer, worldTransform, skySprite.get(), true);
    // The near row's opaque parts are its floor and roof, which the terrain bands mostly cover
    // anyway: it is one batch, which keeps the ride within its draw calls.
    for (const auto& [row, opaqueBatch] : {std::pair{&farRow, true}, std::pair{&middleRow, true},
                                           std::pair{&nearRow, false}})
    {
        // The tiles of a row lie side by side, never over each other: the opaque pieces of all
        // of them and then the rest give the same picture as tile after tile.
        for (const engine::RefPtr<engine::Sprite>& tile : *row)
        {
            gatherTile(renderer, worldTransform, tile.get(), opaqueBatch);
        }
        queueGathered(renderer);
    }
}

void Background::gatherTile(engine::Renderer& renderer, const engine::AffineTransform& worldTransform,
                            engine::Sprite* tile, bool opaqueBatch)
{
    if (tile == nullptr || !tile->isVisible())
    {
        return;
    }
    const engine::AffineTransform transform = tile->getNodeToParentTransform().concat(worldTransform);
    const engine::Texture2D* texture = tile->getTexture();
    if (texture == nullptr || texture->getPieces().empty() ||
        (m_atlas != nullptr && (texture->getBatchTexture() != m_atlas || !(tile->getBlendFunc() == m_blend) ||
                                tile->getGlobalZOrder() != m_globalZ)))
    {
        // A picture from its own file (no atlas), or a tile unlike the others: drawn as it is,
        // after what was gathered before it.
        queueGathered(renderer);
        tile->draw(renderer, transform);
        return;
    }
    m_atlas = texture->getBatchTexture();
    m_blend = tile->getBlendFunc();
    m_globalZ = tile->getGlobalZOrder();
    tile->appendPieceQuads(renderer, transform, opaqueBatch ? m_opaque : m_translucent, m_translucent);
}

void Background::queueGathered(engine::Renderer& renderer)
{
    engine::GLProgram* program =
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::Builtin::PositionTextureColor);
    renderer.addQuads(m_globalZ, m_atlas, program, engine::BlendFunc::opaque(), m_opaque.data(), m_opaque.size());
    renderer.addQuads(m_globalZ, m_atlas, program, m_blend, m_translucent.data(), m_translucent.size());
    m_opaque.clear();
    m_translucent.clear();
    m_atlas = nullptr;
}
