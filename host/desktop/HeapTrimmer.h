#pragma once

namespace host
{

// Gives the heap's free pages back to the system once the game has changed screens. A screen
// that goes frees its nodes, labels and pictures, but the allocator keeps the freed pages of its
// heap for later unless asked; trimming a couple of frames after each change (once the scene
// that went and the pictures only it showed are freed) returns them, and costs nothing in the
// frames between.
class HeapTrimmer
{
public:
    // Once a frame, after the frame's work, with the scene running now.
    void afterFrame(const void* runningScene);

    // The scene that went is freed at the end of the frame that replaced it, the pictures only
    // it showed at the start of the next.
    static constexpr int kFramesAfterChange = 2;

private:
    const void* m_scene = nullptr;
    int m_framesToTrim = 0;
};

} // namespace host
