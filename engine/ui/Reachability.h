#pragma once

#include <string>

namespace engine
{

class Node;

// Whether a player could ever see and touch a node a layout file made, judged from the file's
// own settings: a screen whose only way out is a button the file hides would trap its player,
// and the screen should at least say so in the log.
class Reachability
{
public:
    // Why `node` is out of a player's reach, empty when nothing in the layout stands in the way:
    // it or a parent up to (not including) `root` is hidden, scaled to nothing, or together fully
    // transparent; or it is a widget that takes no touches. `root` is left out because screens
    // hide and show whole overlays themselves. Where it sits is not judged: screens slide panels
    // in from off screen.
    static std::string whyOutOfReach(const Node* node, const Node* root);
};

} // namespace engine
