#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine
{

// A picture to show in a sprite: a texture and the rectangle of it to use, in the texture's
// pixels with (0, 0) at the top-left corner of the picture. Frames of a frame animation; the
// frame keeps its texture alive.
class SpriteFrame : public Ref
{
public:
    // nullptr (logged by the texture cache) when the file cannot be loaded.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // nullptr for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const;
    const Rect& getRect() const;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
};

} // namespace engine
