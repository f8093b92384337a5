#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine
{

class Label;
class Sprite;

// A push button: a normal picture, and optionally a pressed and a disabled one, with an
// optional title on top. Its rectangle is the normal picture's size (or the size set later).
// Without a pressed picture a pressed button shows its normal one slightly enlarged; without a
// disabled picture a disabled button shows its normal one greyed. Touch-enabled from the start.
class Button : public Widget
{
public:
    // Picture files are asset names; empty names are left out.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    bool init() override;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage);

    // Replaces the pictures; a normal picture that cannot be loaded leaves the button empty
    // (zero size, so it cannot be hit) and logs why.
    void loadTextures(const std::string& normalImage, const std::string& pressedImage,
                      const std::string& disabledImage);
    const std::string& getNormalImage() const;

    void setTitleText(const std::string& text, const std::string& fontFile, float fontSize,
                      const Color3B& color = {255, 255, 255});

    // The picture shown now (normal, pressed or disabled).
    Sprite* getShownSprite() const;

    void setContentSize(const Size& size) override;

    // How much a button without a pressed picture grows while pressed.
    static constexpr float kPressedZoom = 1.1f;

protected:
    void onPressStateChanged() override;
    void onEnabledChanged() override;

private:
    Sprite* replaceSprite(Sprite* old, const std::string& file);
    void updateLook();
    void centreChildren();

    Sprite* m_normal = nullptr;
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    Label* m_title = nullptr;
    std::string m_normalImage;
};

} // namespace engine
