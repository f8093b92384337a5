/*
 * Maps a fixed design resolution onto a window of any size and converts window points back into
 * design coordinates. The setters for frame size and design size may come in either order, since
 * each ends in `updateViewport`, which derives the viewport and scales that the getters and the
 * conversion use. Context attributes and the view factory are shared by the whole process and
 * apply apart from any one view.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/platform/HeadlessGLView.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

GLContextAttrs& contextAttrs()
{
    static GLContextAttrs attrs;
    return attrs;
}

// A static inside a function is constructed on first use, so a factory can be installed even
// during static initialisation.
GLView::Factory& factory()
{
    static GLView::Factory installed;
    return installed;
}

bool isPositiveSize(float width, float height)
{
    // NaN and infinity are refused along with zero and negatives, as these sizes become divisors
    // in `updateViewport`.
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

} // namespace

GLView::~GLView() = default;

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return contextAttrs();
}

GLView* GLView::create(const std::string& title)
{
    // An empty factory, or one that returns null, leads to the headless view, so `setFactory` has
    // to come before this call to have an effect.
    if (factory())
    {
        if (GLView* view = factory()(title))
        {
            return view;
        }
        log("GLView::create: the host could not make a view; running headless");
    }
    GLView* view = HeadlessGLView::create(Size(1280.0f, 720.0f));
    view->setViewName(title);
    return view;
}

void GLView::setFactory(Factory installed)
{
    factory() = std::move(installed);
}

void GLView::setFrameSize(const Size& pixels)
{
    if (!isPositiveSize(pixels.width, pixels.height))
    {
        log("GLView: frame size %g x %g refused", pixels.width, pixels.height);
        return;
    }
    m_frameSize = pixels;
    updateViewport();
}

Size GLView::getFrameSize() const
{
    return m_frameSize;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (!isPositiveSize(width, height))
    {
        log("GLView: design resolution %g x %g refused", width, height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    m_hasDesignResolution = true;
    updateViewport();
}

Size GLView::getDesignResolutionSize() const
{
    return m_designSize;
}

ResolutionPolicy GLView::getResolutionPolicy() const
{
    return m_policy;
}

void GLView::updateViewport()
{
    if (!m_hasDesignResolution || m_frameSize.width <= 0.0f || m_frameSize.height <= 0.0f)
    {
        // Until both sizes are known, design units equal pixels. The scale of 1 also keeps the
        // divisions elsewhere valid.
        m_viewport = Rect(Vec2(), m_frameSize);
        m_scaleX = m_scaleY = 1.0f;
        return;
    }
    const float fitX = m_frameSize.width / m_designSize.width;
    const float fitY = m_frameSize.height / m_designSize.height;
    // Take a design of 800 x 600 in a frame of 1600 x 900, so the fits are 2 and 1.5. ShowAll uses
    // 1.5: 1200 x 900 at x 200, with bars at the sides. NoBorder uses 2: 1600 x 1200 at y -150,
    // cropped above and below. ExactFit uses both and distorts.
    switch (m_policy)
    {
    case ResolutionPolicy::ShowAll:
        m_scaleX = m_scaleY = std::min(fitX, fitY);
        break;
    case ResolutionPolicy::NoBorder:
        m_scaleX = m_scaleY = std::max(fitX, fitY);
        break;
    case ResolutionPolicy::ExactFit:
        m_scaleX = fitX;
        m_scaleY = fitY;
        break;
    }
    const float width = m_designSize.width * m_scaleX;
    const float height = m_designSize.height * m_scaleY;
    m_viewport = Rect((m_frameSize.width - width) * 0.5f, (m_frameSize.height - height) * 0.5f, width, height);
}

Rect GLView::getViewportRect() const
{
    return m_viewport;
}

float GLView::getScaleX() const
{
    return m_scaleX;
}

float GLView::getScaleY() const
{
    return m_scaleY;
}

Size GLView::getVisibleSize() const
{
    if (!m_hasDesignResolution)
    {
        return m_frameSize;
    }
    if (m_policy != ResolutionPolicy::NoBorder)
    {
        return m_designSize;
    }
    // Only NoBorder crops. In the example above this gives 800 x 450, and `getVisibleOrigin` then
    // answers (0, 75). The `min` stops rounding from exceeding the design size.
    return Size(std::min(m_designSize.width, m_frameSize.width / m_scaleX),
                std::min(m_designSize.height, m_frameSize.height / m_scaleY));
}

Vec2 GLView::getVisibleOrigin() const
{
    const Size visible = getVisibleSize();
    if (!m_hasDesignResolution)
    {
        return Vec2();
    }
    return Vec2((m_designSize.width - visible.width) * 0.5f, (m_designSize.height - visible.height) * 0.5f);
}

Vec2 GLView::convertFramePointToDesign(const Vec2& windowPixel) const
{
    // Window pixels count down from the top, design coordinates up from the bottom. In the
    // NoBorder example the pixel (0, 900) becomes (0, 75), the visible origin. Points on ShowAll's
    // bars land outside the design area and are not clamped.
    const float fromBottom = m_frameSize.height - windowPixel.y;
    return Vec2((windowPixel.x - m_viewport.origin.x) / m_scaleX, (fromBottom - m_viewport.origin.y) / m_scaleY);
}

const std::string& GLView::getViewName() const
{
    return m_viewName;
}

void GLView::setViewName(const std::string& name)
{
    m_viewName = name;
}

} // namespace engine
