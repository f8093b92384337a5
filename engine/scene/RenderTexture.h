#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine
{

class Renderer;

// An off-screen picture to draw into: a texture with a GL framebuffer attached. Between `begin`
// and `end` everything visited goes into the texture instead of the screen, with the texture's
// own projection (width × height points onto its pixels, so a 1280 × 720 target takes a whole
// scene of the design space):
//
//     capture->begin();
//     scene->visit(*Director::getInstance()->getRenderer(), AffineTransform::identity(), true);
//     capture->end();
//     capture->saveToFile("screenshot.jpg", Image::Format::Jpeg);
//
// `saveToFile` reads the texture back at the end of the next drawn frame and writes the file in
// the writable folder, right way up, replacing a file of that name atomically; it asks the
// Director for that frame, so a host that draws only on demand (headless) still saves. GL stores the
// texture bottom row first, so a sprite that shows `getTexture()` is flipped vertically to be
// upright. As a node it draws its texture upright at its content size (the target's size).
//
// A drawing its caller forgot to end is closed when the next frame begins (what was drawn stays
// in the texture); the texture can then be begun again, and a late `end` is ignored rather than
// closing another drawing under way.
//
// With drawing off the target has a size and a texture without GL storage; drawing into it only
// counts commands, and a save writes nothing (logged).
class RenderTexture : public Node
{
public:
    using Format = Image::Format;

    // nullptr for a non-positive size or a framebuffer the driver refuses.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    // Starts drawing into the texture, clearing it to transparent black (or `clear`).
    // `renderer` is the one the visits in between will use; without one, the Director's.
    void begin();
    void begin(Renderer& renderer);
    void beginWithClear(Renderer& renderer, const Color4F& clear);
    void end();

    // Queues the save (see the class comment). `done`, when given, runs after the attempt with
    // the outcome and the full path. JPEG drops alpha.
    void saveToFile(const std::string& name, Image::Format format = Image::Format::Jpeg,
                    std::function<void(bool saved, const std::string& fullPath)> done = nullptr);
    // The texture's pixels now, upright (top row first); empty with drawing off.
    Image newImage() const;

    Texture2D* getTexture() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    RefPtr<Texture2D> m_texture;
    FrameBuffer m_framebuffer;
    // Whether the drawing begun last is still open in the renderer it was begun with.
    bool isDrawing() const;

    Renderer* m_renderer = nullptr;
    // The renderer's number for the drawing begun last (0: none yet).
    uint64_t m_target = 0;
};

} // namespace engine
