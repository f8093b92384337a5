#pragma once

#include "engine/platform/GLView.h"

namespace engine
{

// A view with no display: a frame size in pixels and nothing to draw to. For unit tests and
// headless logic runs (the desktop host's --headless uses a real offscreen GL view instead when
// pictures are needed). Counts the frames presented.
class HeadlessGLView : public GLView
{
public:
    static HeadlessGLView* create(const Size& framePixels);
    bool init(const Size& framePixels);

    void swapBuffers() override;
    bool isOpen() const override;
    void end() override;

    unsigned long long getPresentedFrames() const;

private:
    unsigned long long m_presentedFrames = 0;
    bool m_open = true;
};

} // namespace engine
