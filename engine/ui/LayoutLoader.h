#pragma once

#include "engine/ui/LayoutNodeData.h"

#include <string>

namespace engine
{

class Node;

// Builds a screen from a layout file: reads and verifies it (LayoutReader), then makes one node
// per entry (plain nodes, panels, sprites, image views, buttons, texts) with its tag, name and
// look, children in file order. Callers find the parts with getChildByTag.
//
// A file that is missing, unreadable or refused by the reader gives nullptr and one log line
// naming the file and the reason; callers must cope. A picture inside a good file that cannot
// be loaded leaves its node in place without the picture (the texture cache logs it), so every
// tag of the file is still there. Main thread only.
class LayoutLoader
{
public:
    // `file` is an asset name ("NewFolder/MainScene.csb") or an absolute path. The root comes
    // back autoreleased, not yet added to anything.
    static Node* createNode(const std::string& file);
    // The same from data already read and checked.
    static Node* createNode(const LayoutNodeData& root);
};

} // namespace engine
