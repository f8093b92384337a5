#pragma once

#include "Classes/SceneExit.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <string>
#include <vector>

namespace engine
{
class Ref;
class ScrollView;
} // namespace engine

// The list of every task the player has completed so far, a row each with its text and a tick,
// in a scroll view whose inner area grows with the rows (an empty list says there is nothing yet).
// The main menu pushes it; its back button pops it, so the menu comes back as
// it was left. Built once per visit from the task list.
class CompletedAchievement : public engine::Layer
{
public:
    static CompletedAchievement* create();
    static engine::Scene* scene();
    bool init() override;

    // Fills `completedTexts`: the done tasks of the completed levels and of the current one.
    void completedtask();
    // The back button: pops this screen.
    void keyBackClicked(engine::Ref* sender);

    std::vector<std::string> completedTexts;
    engine::ScrollView* scrollView = nullptr;

private:
    SceneExit m_exit;
};
