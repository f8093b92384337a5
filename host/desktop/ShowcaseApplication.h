#pragma once

#include "engine/director/Application.h"

namespace host
{

// The application object of the engine showcase: the same launch a game makes (surface
// attributes, a view titled after it, 1280 × 720 show-all, 1/60 s frames), with the
// ShowcaseScene as its only scene. The host runs it when no game is linked, or with --showcase.
class ShowcaseApplication : public engine::Application
{
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace host
