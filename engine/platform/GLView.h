#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <string>

namespace engine
{

// How the design resolution is fitted into the frame (the window or the screen).
enum class ResolutionPolicy
{
    // The whole design area is visible, scaled uniformly to fit; borders on the axis that does
    // not fill. The visible size is the design size.
    ShowAll,
    // The design area is stretched to the frame on each axis (no borders, no uniform scale).
    ExactFit,
    // Scaled uniformly to cover the frame; the axis that overflows is cropped, so the visible
    // size is smaller than the design size on that axis.
    NoBorder,
};

// The bits of each channel of the GL surface; the host reads them when it makes the surface.
struct GLContextAttrs
{
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;

    bool operator==(const GLContextAttrs&) const = default;
};

// Where the game is shown: a frame of so many pixels (a window, a phone screen, or nothing at
// all for headless runs) and the design resolution fitted into it by a policy. It computes the
// viewport (the pixel rectangle the design area covers), the scale from design points to
// pixels, and converts window pixels to design points for the host's pointer input.
//
// Subclasses provide the surface: the desktop host's SDL window, or HeadlessGLView. The
// Director retains the view it is given; the host keeps it for as long as it runs frames.
class GLView : public Ref
{
public:
    ~GLView() override;

    // The surface attributes every view is made with; set by the application's
    // `initGLContextAttrs` before the surface exists.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // A new view with a title, made by the factory the host installs (a window on the desktop);
    // with no factory installed, a HeadlessGLView of 1280 × 720 pixels. Autoreleased.
    using Factory = std::function<GLView*(const std::string& title)>;
    static GLView* create(const std::string& title);
    static void setFactory(Factory factory);

    // Pixels. Changing it (a window resized) recomputes the viewport.
    void setFrameSize(const Size& pixels);
    Size getFrameSize() const;

    // Points. Sizes that are not positive and finite are refused with a log line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const;

    // The pixel rectangle of the frame the design area covers, origin at the lower-left.
    // With show-all it lies inside the frame, centred; with no-border it may overhang.
    Rect getViewportRect() const;
    // Pixels per design point.
    float getScaleX() const;
    float getScaleY() const;
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // A window pixel (origin top-left, y down, as windowing systems report it) to a design
    // point (origin bottom-left, y up). Points on the borders come out outside the design area.
    Vec2 convertFramePointToDesign(const Vec2& windowPixel) const;

    const std::string& getViewName() const;
    void setViewName(const std::string& name);

    virtual void swapBuffers() = 0;
    virtual bool isOpen() const = 0;
    // Closes the surface; `isOpen` answers false from then on.
    virtual void end() = 0;

protected:
    GLView() = default;

private:
    void updateViewport();

    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;
    bool m_hasDesignResolution = false;
    Rect m_viewport;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::string m_viewName;
};

} // namespace engine
