#pragma once

#include "engine/base/Rect.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine
{

class Node;

// The platform's message box, drawn by the engine itself: a modal overlay over the running scene
// with a title, the text and an OK button. `show` returns at once (the frame loop never waits on
// a dialog); the box stays up, swallowing every touch and key, until the player presses OK (or
// the back key). Boxes shown while one is up wait their turn and come up one after another.
//
// Every box shown is also recorded, so tests and the automation driver can see what the player
// was told. Process-wide; main thread only.
//
// The overlay lives in the running scene at the top of its draw order and follows the running
// scene when it changes (from the next frame on). Its input listeners have a fixed priority
// before every scene listener.
class MessageBox
{
public:
    struct Record
    {
        std::string title;
        std::string text;
        // The Director's frame count when it was shown.
        unsigned long long frame = 0;
    };

    static void show(const std::string& title, const std::string& text);

    // The box on screen, if any, and how many wait behind it.
    static bool isShowing();
    static const Record* current();
    static size_t pendingCount();
    // What the OK button does: closes the box on screen and brings up the next one.
    static void dismiss();
    static void dismissAll();
    // Closes every box, clears the record and lets go of the overlay, the input listeners and the
    // per-frame check: the host calls it before it takes the engine's services down, so nothing of
    // the box outlives the Director. A box shown afterwards sets itself up again.
    static void tearDown();

    // Every box shown since the record was last cleared, in order.
    static const std::vector<Record>& shown();
    // The same, and the record is cleared (the driver reports each box once).
    static std::vector<Record> takeShown();
    static void clearShown();

    // The overlay node while a box is up (tests look inside it), else nullptr.
    static Node* getOverlay();
    // The OK button's rectangle in the design space (where a tap dismisses the box).
    static Rect getOkButtonRect();

    static constexpr float kPlateWidth = 720.0f;
    static constexpr float kPlateHeight = 320.0f;
    static constexpr float kOkWidth = 180.0f;
    static constexpr float kOkHeight = 70.0f;
};

} // namespace engine
