#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine
{

class Label;

// A line of text as a widget (a TrueType label inside), so a layout can tag it and code can
// find it and change its string. Its rectangle follows the rendered text.
class Text : public Widget
{
public:
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setTextColor(const Color3B& color);
    void setFontSize(float fontSize);

    // A size other than the text's (a layout's box) keeps the text centred in it; a new string
    // or font size makes the widget fit the text again.
    void setContentSize(const Size& size) override;

private:
    void fitToLabel();

    Label* m_label = nullptr;
    std::string m_emptyText;
};

} // namespace engine
