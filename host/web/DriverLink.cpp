#include "host/web/DriverLink.h"

#include <emscripten.h>

namespace host
{

namespace
{

// The page keeps the promises of the commands sent; each answer settles the oldest.
EM_JS(void, rovastel_page_answer, (const char* json), { Module.rovastelAnswer(UTF8ToString(json)); });

} // namespace

DriverLink::DriverLink(InputMapper& mapper, AutomationDriver::Services services)
    : m_driver(m_lines, m_answers, mapper, std::move(services))
{
}

void DriverLink::send(const std::string& line)
{
    // The driver stopped at the end of what it had; more has come.
    m_lines.clear();
    m_lines << line << '\n';
}

bool DriverLink::beginFrame()
{
    return m_driver.beginFrame() == AutomationDriver::Step::RunFrame;
}

// The driver flushes after every answer, one JSON object a line.
int DriverLink::AnswerBuffer::sync()
{
    std::string pending = str();
    size_t start = 0;
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start))
    {
        rovastel_page_answer(pending.substr(start, end - start).c_str());
        start = end + 1;
    }
    str(pending.substr(start));
    return 0;
}

} // namespace host
