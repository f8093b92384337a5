#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine
{

class Sprite;

// A picture as a widget: it can be touched (after setTouchEnabled(true)), tagged and given the
// same touch callback as a button, which a plain sprite cannot. Its rectangle is the picture's
// size.
class ImageView : public Widget
{
public:
    // An empty name makes an empty view; a file that cannot be loaded leaves it empty (logged).
    static ImageView* create(const std::string& imageFile = "");
    bool init() override;
    bool init(const std::string& imageFile);

    void loadTexture(const std::string& imageFile);
    const std::string& getImageFile() const;

    void setContentSize(const Size& size) override;

private:
    Sprite* m_sprite = nullptr;
    std::string m_imageFile;
};

} // namespace engine
