/*
 * Backs the view interface with a frame counter and an open flag that nothing sets again after
 * end().
 */
#include "engine/platform/HeadlessGLView.h"

namespace engine
{

HeadlessGLView* HeadlessGLView::create(const Size& framePixels)
{
    return makeAutoreleased<HeadlessGLView>(framePixels);
}

bool HeadlessGLView::init(const Size& framePixels)
{
    setFrameSize(framePixels);
    // Reading the size back makes init fail if the base did not keep it.
    return getFrameSize() == framePixels;
}

void HeadlessGLView::swapBuffers()
{
    ++m_presentedFrames;
}

bool HeadlessGLView::isOpen() const
{
    return m_open;
}

void HeadlessGLView::end()
{
    m_open = false;
}

unsigned long long HeadlessGLView::getPresentedFrames() const
{
    return m_presentedFrames;
}

} // namespace engine
