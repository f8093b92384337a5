#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "host/desktop/AutomationDriver.h"

namespace host
{

class InputMapper;

// The automation driver as the page reaches it: JavaScript hands over one command line at a
// time (rovastel.command in the page) and gets its JSON answer back when the driver writes it,
// which for `wait` and `wait-scene` is only after their frames have run. The driver reads the
// lines queued here as if they came from a script; when the queue is empty it has simply
// reached the end of what was sent so far, and takes up the next line as soon as it comes.
//
// A failed command answers its error and the game goes on: the page is a player's game, not a
// run to end. Main thread only.
class DriverLink
{
public:
    DriverLink(InputMapper& mapper, AutomationDriver::Services services);

    // Queues one command line (no newline in it; the page checks).
    void send(const std::string& line);
    // Runs the queued commands until one lets frames run: true when this frame belongs to a
    // command (a wait), false when the driver has nothing to do.
    bool beginFrame();

private:
    // Hands each finished answer line to the page.
    class AnswerBuffer : public std::stringbuf
    {
    public:
        // At the end: what follows an answer's newline stays and later writes come after it.
        AnswerBuffer() : std::stringbuf(std::ios_base::out | std::ios_base::ate) {}

    protected:
        int sync() override;
    };

    std::stringstream m_lines;
    AnswerBuffer m_answerBuffer;
    std::ostream m_answers{&m_answerBuffer};
    AutomationDriver m_driver;
};

} // namespace host
