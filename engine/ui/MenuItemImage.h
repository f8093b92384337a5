#pragma once

#include "engine/ui/MenuItemSprite.h"

#include <string>

namespace engine
{

// A menu item made from picture files: normal, selected and (optionally) disabled.
class MenuItemImage : public MenuItemSprite
{
public:
    // nullptr (logged by the texture cache) when the normal picture cannot be loaded; a missing
    // selected or disabled picture is left out.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);
    bool init() override;
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage,
              Callback callback);
};

} // namespace engine
