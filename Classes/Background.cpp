#include "Classes/Background.h"

// The layer's input listeners must be complete types where its destructor is made.
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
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
// texture coordinates run straight across it, so each strip takes them from where it lies.
void Background::appendUncovered(const engine::Quad& quad, std::vector<engine::Quad>& out)
{
    const bool upright = quad.tl.x == quad.bl.x && quad.tr.x == quad.br.x && quad.tl.y == quad.tr.y &&
                         quad.bl.y == quad.br.y && quad.tl.u == quad.bl.u && quad.tr.u == quad.br.u &&
                         quad.tl.v == quad.tr.v && quad.bl.v == quad.br.v && quad.bl.x < quad.br.x &&
                         quad.bl.y < quad.tl.y;
    if (!upright)
    {
        out.push_back(quad);
        return;
    }
    const float x0 = quad.bl.x;
    const float x1 = quad.br.x;
    const float y0 = quad.bl.y;
    const float y1 = quad.tl.y;
    // The part [a, b] × [c, d] of the quad, its texture coordinates interpolated.
    const auto part = [&](float a, float b, float c, float d)
    {
        const auto u = [&](float x) { return quad.bl.u + (quad.br.u - quad.bl.u) * (x - x0) / (x1 - x0); };
        const auto v = [&](float y) { return quad.bl.v + (quad.tl.v - quad.bl.v) * (y - y0) / (y1 - y0); };
        engine::Quad p = quad;
        p.tl.x = p.bl.x = a;
        p.tr.x = p.br.x = b;
        p.bl.y = p.br.y = c;
        p.tl.y = p.tr.y = d;
        p.tl.u = p.bl.u = a == x0 ? quad.bl.u : u(a);
        p.tr.u = p.br.u = b == x1 ? quad.br.u : u(b);
        p.bl.v = p.br.v = c == y0 ? quad.bl.v : v(c);
        p.tl.v = p.tr.v = d == y1 ? quad.tl.v : v(d);
        return p;
    };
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
                m_work.push_back(part(a, hider.minX(), c, d));
            }
            if (hider.maxX() < b)
            {
                m_work.push_back(part(hider.maxX(), b, c, d));
            }
            if (hider.minY() > c)
            {
                m_work.push_back(part(midLeft, midRight, c, hider.minY()));
            }
            if (hider.maxY() < d)
            {
                m_work.push_back(part(midLeft, midRight, hider.maxY(), d));
            }
        }
        m_work.erase(std::remove_if(m_work.begin(), m_work.end(),
                                    [](const engine::Quad& q) { return !(q.bl.x < q.br.x); }),
                     m_work.end());
    }
    out.insert(out.end(), m_work.begin(), m_work.end());
}
