#include "Classes/Background.h"

// The layer's input listeners must be complete types where its destructor is made.
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"

#include "Classes/Hill.h"
#include "Classes/HillView.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// True when a visit of their common scene reaches `later` after `earlier` (neither inside the
// other): children are visited in the order of their parent's list.
bool visitedAfter(const engine::Node& later, const engine::Node& earlier)
{
    for (const engine::Node* a = &later; a->getParent() != nullptr; a = a->getParent())
    {
        const engine::Node* parent = a->getParent();
        for (const engine::Node* b = &earlier; b->getParent() != nullptr; b = b->getParent())
        {
            if (b->getParent() != parent)
            {
                continue;
            }
            const std::vector<engine::Node*>& siblings = parent->getChildren();
            const auto at = [&](const engine::Node* n) { return std::find(siblings.begin(), siblings.end(), n); };
            return a != b && at(a) > at(b);
        }
    }
    return false;
}

} // namespace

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

void Background::setTerrain(Hill* terrain)
{
    m_terrain = terrain;
}

// The bands count only in a frame that draws them over this layer: the terrain shown all the
// way up to the scene this layer is in, running, drawn after the sky and the rows (a later global
// z-order, or the same one and visited later), and moved into this layer's drawing space by a
// plain shift, with band textures that hold no transparency (the ground band is drawn blended,
// and so paints its own colour only where its picture is wholly opaque).
void Background::coverWithTerrain(const engine::AffineTransform& worldTransform, float left, float right)
{
    m_cover.clear();
    const Hill* hill = m_terrain.get();
    if (hill == nullptr || !hill->isRunning() || !(left <= right))
    {
        return;
    }
    const engine::Node* root = hill;
    for (const engine::Node* n = hill; n != nullptr; n = n->getParent())
    {
        if (!n->isVisible())
        {
            return;
        }
        root = n;
    }
    const engine::Node* ownRoot = this;
    while (ownRoot->getParent() != nullptr)
    {
        ownRoot = ownRoot->getParent();
    }
    float ownZ = skySprite->getGlobalZOrder();
    for (const auto* row : {&farRow, &middleRow, &nearRow})
    {
        for (const engine::RefPtr<engine::Sprite>& tile : *row)
        {
            ownZ = std::max(ownZ, tile->getGlobalZOrder());
        }
    }
    const float hillZ = hill->getGlobalZOrder();
    if (root != ownRoot || !(hillZ > ownZ || (hillZ == ownZ && visitedAfter(*hill, *this))))
    {
        return;
    }
    const engine::AffineTransform toDrawing =
        hill->getNodeToWorldTransform().concat(getWorldToNodeTransform()).concat(worldTransform);
    if (toDrawing.a != 1.0f || toDrawing.b != 0.0f || toDrawing.c != 0.0f || toDrawing.d != 1.0f)
    {
        return;
    }
    const HillView view = hill->view();
    const engine::Vec2 offset(toDrawing.tx, toDrawing.ty);
    const auto add = [&](const engine::Sprite* holder, const HillView::Band& vertices, int count)
    {
        const engine::Texture2D* texture = holder != nullptr ? holder->getTexture() : nullptr;
        if (texture != nullptr && !texture->hasAlpha() && count > 0)
        {
            m_cover.addBand(vertices.data(), static_cast<size_t>(count), offset, left, right);
        }
    };
    add(hill->getAttachSprite(), view.groundVertices(), view.groundVertexCount());
    add(hill->getAttachSpriteupper(), view.roofVertices(), view.roofVertexCount());
}

bool Background::canLeaveOutHidden(const engine::AffineTransform& worldTransform) const
{
    if (worldTransform.b != 0.0f || worldTransform.c != 0.0f || worldTransform.a != 1.0f || worldTransform.d != 1.0f ||
        !skySprite)
    {
        return false;
    }
    const engine::Texture2D* atlas = nullptr;
    for (const auto* row : {&farRow, &middleRow, &nearRow})
    {
        for (const engine::RefPtr<engine::Sprite>& tile : *row)
        {
            const engine::Texture2D* texture = tile->getTexture();
            if (texture == nullptr || texture->getPieces().empty() ||
                (atlas != nullptr && texture->getBatchTexture() != atlas) || tile->getScaleX() != 1.0f ||
                tile->getScaleY() != 1.0f || tile->getRotation() != 0.0f)
            {
                return false;
            }
            atlas = texture->getBatchTexture();
        }
    }
    return true;
}

void Background::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty)
{
    if (!canLeaveOutHidden(getNodeToParentTransform().concat(parentTransform)))
    {
        Layer::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // Every child is drawn by `draw`.
    visitSkipping(renderer, parentTransform, parentDirty, ChildSpan{0, getChildrenCount()}, ChildSpan{});
}

void Background::draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform)
{
    if (!canLeaveOutHidden(worldTransform))
    {
        return; // drawn by the children's own visits
    }
    // Nearest first: each row is cut round the opaque pieces of the rows in front of it, then its
    // own opaque pieces hide what lies behind them. The tiles of a row lie side by side, never
    // over each other.
    m_occluders.clear();
    const std::vector<engine::RefPtr<engine::Sprite>>* rows[3] = {&nearRow, &middleRow, &farRow};
    for (int r = 0; r < 3; ++r)
    {
        m_pieces.clear();
        m_hides.clear();
        for (const engine::RefPtr<engine::Sprite>& tile : *rows[r])
        {
            if (tile->isVisible())
            {
                tile->appendPieceQuads(renderer, tile->getNodeToParentTransform().concat(worldTransform), m_pieces,
                                       m_hides);
            }
        }
        m_rowQuads[r].clear();
        for (const engine::Quad& quad : m_pieces)
        {
            appendUncovered(quad, m_rowQuads[r]);
        }
        for (size_t i = 0; i < m_pieces.size(); ++i)
        {
            if (m_hides[i])
            {
                const engine::Quad& q = m_pieces[i];
                m_occluders.emplace_back(q.bl.x, q.bl.y, q.br.x - q.bl.x, q.tl.y - q.bl.y);
            }
        }
    }
    m_skyQuads.clear();
    engine::Sprite* sky = skySprite.get();
    if (sky->isVisible() && sky->getTexture() != nullptr)
    {
        const engine::Quad whole = sky->makeQuad(sky->getNodeToParentTransform().concat(worldTransform));
        if (!renderer.isOutsideTarget(whole))
        {
            appendUncovered(whole, m_skyQuads);
        }
    }

    // What the terrain paints over afterwards goes too.
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    for (const std::vector<engine::Quad>* quads : {&m_rowQuads[0], &m_rowQuads[1], &m_rowQuads[2]})
    {
        for (const engine::Quad& q : *quads)
        {
            left = std::min({left, q.bl.x, q.tl.x});
            right = std::max({right, q.br.x, q.tr.x});
        }
    }
    coverWithTerrain(worldTransform, left, right);
    if (m_cover.bandCount() > 0)
    {
        for (std::vector<engine::Quad>* quads : {&m_rowQuads[0], &m_rowQuads[1], &m_rowQuads[2]})
        {
            // Trimmed in place; the wholly covered ones are dropped.
            size_t kept = 0;
            for (size_t i = 0; i < quads->size(); ++i)
            {
                engine::Quad q = (*quads)[i];
                if (m_cover.trim(q))
                {
                    (*quads)[kept++] = q;
                }
            }
            quads->resize(kept);
        }
    }

    // Farthest first, as the painter's order has it.
    engine::GLProgram* program =
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::Builtin::PositionTextureColor);
    if (!m_skyQuads.empty())
    {
        renderer.addQuads(sky->getGlobalZOrder(), sky->getTexture()->getBatchTexture(), program, sky->getBlendFunc(),
                          m_skyQuads.data(), m_skyQuads.size());
    }
    for (int r = 2; r >= 0; --r)
    {
        const engine::Sprite* tile = rows[r]->front().get();
        renderer.addQuads(tile->getGlobalZOrder(), tile->getTexture()->getBatchTexture(), program,
                          tile->getBlendFunc(), m_rowQuads[r].data(), m_rowQuads[r].size());
    }
}

// A quad is cut by each occluder it overlaps into at most four upright strips round it; its
// texture coordinates run straight across it, so each strip takes them from where it lies in the
// whole quad.
void Background::appendUncovered(const engine::Quad& quad, std::vector<engine::Quad>& out)
{
    if (!BackgroundCover::isUpright(quad))
    {
        out.push_back(quad);
        return;
    }
    m_work.clear();
    m_work.push_back(quad);
    for (const engine::Rect& hider : m_occluders)
    {
        const size_t count = m_work.size();
        for (size_t i = 0; i < count; ++i)
        {
            const engine::Quad q = m_work[i];
            const float a = q.bl.x;
            const float b = q.br.x;
            const float c = q.bl.y;
            const float d = q.tl.y;
            if (hider.maxX() <= a || hider.minX() >= b || hider.maxY() <= c || hider.minY() >= d)
            {
                continue;
            }
            // Marked empty, then the strips round the occluder are added.
            m_work[i].bl.x = m_work[i].br.x;
            const float midLeft = std::max(a, hider.minX());
            const float midRight = std::min(b, hider.maxX());
            if (hider.minX() > a)
            {
                m_work.push_back(BackgroundCover::uprightPart(quad, a, hider.minX(), c, d));
            }
            if (hider.maxX() < b)
            {
                m_work.push_back(BackgroundCover::uprightPart(quad, hider.maxX(), b, c, d));
            }
            if (hider.minY() > c)
            {
                m_work.push_back(BackgroundCover::uprightPart(quad, midLeft, midRight, c, hider.minY()));
            }
            if (hider.maxY() < d)
            {
                m_work.push_back(BackgroundCover::uprightPart(quad, midLeft, midRight, hider.maxY(), d));
            }
        }
        m_work.erase(std::remove_if(m_work.begin(), m_work.end(),
                                    [](const engine::Quad& q) { return !(q.bl.x < q.br.x); }),
                     m_work.end());
    }
    out.insert(out.end(), m_work.begin(), m_work.end());
}
