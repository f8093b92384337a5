/*
 * Turns picture file names into sprites and hands them to MenuItemSprite, which does the sizing,
 * the showing and the state changes; nothing is stored here.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine
{

namespace
{

// An empty name gives nullptr without asking Sprite for a picture, which is how an omitted
// disabled picture passes through init.
Sprite* spriteOrNothing(const std::string& file)
{
    return file.empty() ? nullptr : Sprite::create(file);
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback)
{
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback)
{
    return makeAutoreleased<MenuItemImage>(normalImage, selectedImage, disabledImage, std::move(callback));
}

// Nothing to show without its scene (or pictures): the plain form always refuses.
bool MenuItemImage::init()
{
    return false;
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         const std::string& disabledImage, Callback callback)
{
    // A normal picture that ends up as nullptr makes the base init return false, while the other
    // two may be nullptr.
    return MenuItemSprite::init(spriteOrNothing(normalImage), spriteOrNothing(selectedImage),
                                spriteOrNothing(disabledImage), std::move(callback));
}

} // namespace engine
