/*
 * Runs a text script against the game, one command per line, and answers in JSON, one object per
 * line. The host calls `beginFrame`, which works through commands until one needs frames to pass,
 * the script ends or a failure stops it. Commands that do not wait are carried out back to back
 * within a single call, through the input mapper, the host's services or the engine's singletons.
 * Waits only record their state in members; later calls of `beginFrame` count the frames and give
 * the answer.
 */
#include "host/desktop/AutomationDriver.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/ShortestText.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/RideCensus.h"
#include "host/desktop/RideGoalsText.h"
#include "host/desktop/SceneInspector.h"

namespace host
{

namespace
{

// Finger ids the driver may use; higher ones belong to the throttle and brake fingers.
constexpr long kMaxScriptFingerId = 100;

// Accepts a whole decimal number and nothing else: "12x" and a lone "-" leave `end` short of the
// terminator, and a number too big for the type sets `errno`. `value` may have been written even
// when the answer is false.
bool parseInteger(const std::string& text, long long& value)
{
    if (text.empty())
    {
        return false;
    }
    // `strtoll` sets `errno` on overflow but does not clear it on success, so an old error would
    // otherwise be taken for this one.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool parseNumber(const std::string& text, float& value)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // `strtod` also reads "inf" and "nan", which would pass through later arithmetic as
    // coordinates; they are refused here.
    if (end == nullptr || *end != '\0' || !std::isfinite(v))
    {
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

bool parseOnOff(const std::string& text, bool& on)
{
    if (text == "on" || text == "off")
    {
        on = text == "on";
        return true;
    }
    return false;
}

// A float as JSON with the fewest digits that read back as the same float (0.3f prints 0.3).
double shortest(float value)
{
    // Widening 0.3f directly would give about 0.30000001192; going through the text "0.3" gives
    // the double nearest to 0.3, which prints short.
    return std::strtod(engine::shortestText(value).c_str(), nullptr);
}

// Splits at white space only. Quotes have no meaning, so an argument such as a file name cannot
// contain a space. A blank line gives an empty list.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
    {
        words.push_back(word);
    }
    return words;
}

} // namespace

AutomationDriver::AutomationDriver(std::istream& input, std::ostream& output, InputMapper& mapper, Services services)
    : m_input(input), m_output(output), m_mapper(mapper), m_services(std::move(services))
{
}

bool AutomationDriver::hadFailures() const
{
    return m_failed;
}

void AutomationDriver::answer(const Json& json)
{
    m_output << json.dump() << '\n';
    // Flushed for each answer, so a program that drives the script through a pipe can wait for a
    // reply before it sends the next command.
    m_output.flush();
}

// Reports a refused command and answers whether the script may continue. The failure is remembered
// either way, so `hadFailures` is true at the end even for a script that used `keep-going`.
bool AutomationDriver::fail(const std::string& name, const std::string& error)
{
    m_failed = true;
    answer(Json{{"cmd", name}, {"error", error}});
    return m_keepGoing;
}

// Reads up to the next newline, but never more than the longest line a script may have: a line
// that never ends must not take all the memory there is.
AutomationDriver::LineRead AutomationDriver::readLine(std::string& line)
{
    line.clear();
    char c = 0;
    while (m_input.get(c))
    {
        if (c == '\n')
        {
            return LineRead::Line;
        }
        // Checked only when one more character arrives, so a line of exactly the limit followed by
        // its newline is still accepted.
        if (line.size() == kMaxLineBytes)
        {
            return LineRead::TooLong;
        }
        line.push_back(c);
    }
    // A last line without a newline still counts as a line; the call after it finds nothing and
    // reports the end.
    return line.empty() ? LineRead::End : LineRead::Line;
}

AutomationDriver::Step AutomationDriver::beginFrame()
{
    // The order inside the loop matters: frames still owed come first, then the answer of a
    // finished wait, then a scene wait, and only with all of these settled is another line read.
    // Commands therefore never overlap.
    for (;;)
    {
        // A wait under way: run its frames, then answer.
        if (m_framesLeft > 0)
        {
            // After `wait 2`, this call and the next each run a frame, and the third finds zero
            // left and answers. `wait 0` is answered at once, with no frame run.
            --m_framesLeft;
            return Step::RunFrame;
        }
        if (!m_pendingAnswer.is_null())
        {
            // Filled in now and not when the command was read, so it is the frame count at the end
            // of the wait.
            m_pendingAnswer["frame"] = engine::Director::getInstance()->getTotalFrames();
            answer(m_pendingAnswer);
            m_pendingAnswer = Json();
        }
        if (!m_waitedClass.empty())
        {
            // Looked up before the limit is tested, so a screen that appears on the last permitted
            // frame still counts.
            if (sceneHolds(m_waitedClass))
            {
                answer(Json{{"cmd", "wait-scene"},
                            {"class", m_waitedClass},
                            {"frames", m_sceneWaitFrames},
                            {"frame", engine::Director::getInstance()->getTotalFrames()}});
                m_waitedClass.clear();
            }
            else if (m_sceneWaitFrames >= m_sceneWaitLimit)
            {
                // Built before the class name is cleared, since the message quotes it.
                const std::string error = "no " + m_waitedClass + " in the running scene after " +
                                          std::to_string(m_sceneWaitFrames) + " frames";
                m_waitedClass.clear();
                if (!fail("wait-scene", error))
                {
                    return Step::Failed;
                }
            }
            else
            {
                ++m_sceneWaitFrames;
                return Step::RunFrame;
            }
        }

        std::string line;
        const LineRead read = readLine(line);
        if (read == LineRead::End)
        {
            return Step::Finished;
        }
        if (read == LineRead::TooLong)
        {
            // Whatever follows is the rest of that line, or there is none: nothing more is read.
            m_failed = true;
            answer(Json{{"cmd", "script"},
                        {"error", "a line longer than " + std::to_string(kMaxLineBytes) +
                                      " bytes; the script is not read further"}});
            // Stops the script even after `keep-going`: the reader stands in the middle of a line,
            // and its remainder must not be run as commands.
            return Step::Failed;
        }
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const std::vector<std::string> words = splitWords(line);
        // Blank lines and lines whose first word starts with `#` get no answer, so a reader should
        // not expect one reply per line.
        if (words.empty() || words[0][0] == '#')
        {
            continue;
        }
        const Args args(words.begin() + 1, words.end());
        // Commands add their results to this object. A wait sets it to null instead, which holds
        // back the reply below.
        Json reply{{"cmd", words[0]}};
        std::string error;
        if (!execute(words[0], args, reply, error))
        {
            if (!fail(words[0], error))
            {
                return Step::Failed;
            }
            continue;
        }
        if (!reply.is_null())
        {
            answer(reply);
        }
    }
}

// Each command checks its arguments before it changes anything, so a refused command leaves the
// game as it was. Waits set up their state and answer later (`answer` is set to null).
bool AutomationDriver::execute(const std::string& name, const Args& args, Json& answer, std::string& error)
{
    // For commands with a fixed argument count. It writes the usage text into `error`, so the
    // caller only has to return false.
    auto expectArgs = [&](size_t count, const char* usage)
    {
        if (args.size() != count)
        {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };

    if (name == "wait")
    {
        return executeWait(args, answer, error);
    }
    if (name == "wait-scene")
    {
        // Nothing is answered now: `beginFrame` replies when the class turns up or the limit is
        // reached.
        answer = Json();
        return executeWaitScene(args, error);
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap")
    {
        return executeTouch(name, args, answer, error);
    }
    if (name == "tap-tag")
    {
        return executeTapTag(args, answer, error);
    }
    if (name == "key")
    {
        if (!expectArgs(1, "key back"))
        {
            return false;
        }
        if (args[0] != "back")
        {
            error = "unknown key " + args[0] + "; the game only has the back key";
            return false;
        }
        m_mapper.injectBackKey();
        // Called before the answer is written, with no frame in between; the touch and hold
        // commands do the same.
        m_services.dispatchInput();
        answer["key"] = "back";
        return true;
    }
    if (name == "tilt")
    {
        float g = 0.0f;
        if (!expectArgs(1, "tilt X (in g, -1 to 1)"))
        {
            return false;
        }
        // The range check also matters to the caller: an out-of-range tilt is refused with an
        // error, not quietly clamped.
        if (!parseNumber(args[0], g) || g < -1.0f || g > 1.0f)
        {
            error = "tilt " + args[0] + ": expected a number of g from -1 to 1";
            return false;
        }
        m_mapper.setScriptTilt(g);
        answer["x"] = shortest(g);
        return true;
    }
    if (name == "throttle" || name == "brake")
    {
        return executeHold(name, args, answer, error);
    }
    if (name == "autopilot")
    {
        bool on = false;
        if (!expectArgs(1, "autopilot on|off|tasks"))
        {
            return false;
        }
        // Handled before the on/off parser, which would refuse the word.
        if (args[0] == "tasks")
        {
            // The service may be unset, and it may refuse. A refusal keeps the service's own
            // message; the general one below is used only when `error` is still empty.
            if (!m_services.taskPilot || !m_services.taskPilot(error))
            {
                if (error.empty())
                {
                    error = "no autopilot in this host";
                }
                return false;
            }
            answer["on"] = true;
            answer["tasks"] = true;
            return true;
        }
        if (!parseOnOff(args[0], on))
        {
            error = "usage: autopilot on|off|tasks";
            return false;
        }
        if (!m_services.autopilot || !m_services.autopilot(on, error))
        {
            if (error.empty())
            {
                error = "no autopilot in this host";
            }
            return false;
        }
        answer["on"] = on;
        return true;
    }
    if (name == "goals")
    {
        RideGoals goals;
        // The text is parsed completely before the service sees it, so a bad goal does not leave
        // half a set in force.
        if (!parseRideGoals(args, goals, error))
        {
            return false;
        }
        if (!m_services.autopilotGoals || !m_services.autopilotGoals(goals, error))
        {
            if (error.empty())
            {
                error = "no autopilot in this host";
            }
            return false;
        }
        // Describes the goals as they were parsed, so the script's reader can see how its words
        // were understood.
        answer["goals"] = describeRideGoals(goals);
        return true;
    }
    if (name == "screenshot")
    {
        if (!expectArgs(1, "screenshot FILE"))
        {
            return false;
        }
        if (!m_services.screenshot(args[0], error))
        {
            return false;
        }
        answer["file"] = args[0];
        return true;
    }
    if (name == "dump")
    {
        if (!expectArgs(0, "dump"))
        {
            return false;
        }
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr)
        {
            error = "no running scene";
            return false;
        }
        answer["scene"] = SceneInspector::dump(*scene, m_services.assetsRoot);
        // A screen may empty its scene in the frame it hands over to a transition: the running
        // scene is then between screens, which a reader of the graph must be able to tell.
        answer["transitionUnderway"] = engine::Director::getInstance()->isTransitionUnderway();
        return true;
    }
    if (name == "get")
    {
        return executeGet(args, answer, error);
    }
    if (name == "stats")
    {
        if (!expectArgs(0, "stats"))
        {
            return false;
        }
        answer["frame"] = engine::Director::getInstance()->getTotalFrames();
        answer["rssKiB"] = residentKiB();
        // The world's bodies by kind, while a ride is on the screen; null on any other screen.
        Json bodies;
        // Without a ride there is no census, and `bodies` stays the null it was created as.
        if (const std::optional<RideCensus> census = countRideBodies())
        {
            bodies = Json{{"ground", census->ground}, {"roof", census->roof},
                          {"spikes", census->spikes}, {"extend", census->extend},
                          {"rig", census->rig},       {"monster", census->monster},
                          {"other", census->other},   {"total", census->total},
                          {"active", census->active}, {"chassisX", shortest(census->chassisX)},
                          {"chassisY", shortest(census->chassisY)}, {"chassisAngle", shortest(census->chassisAngle)},
                          {"groundUnderWheels", census->groundUnderWheels}};
            // An absent measurement becomes null; a 0 would look like a real position.
            const auto metres = [](const std::optional<float>& value)
            { return value ? Json(shortest(*value)) : Json(); };
            bodies["monsterX"] = metres(census->monsterX);
            bodies["monsterY"] = metres(census->monsterY);
            bodies["monsterGroundY"] = metres(census->monsterGroundY);
        }
        answer["bodies"] = std::move(bodies);
        return true;
    }
    if (name == "textures")
    {
        if (!expectArgs(0, "textures"))
        {
            return false;
        }
        texturesAnswer(answer);
        return true;
    }
    if (name == "sounds")
    {
        if (!expectArgs(0, "sounds"))
        {
            return false;
        }
        soundsAnswer(answer);
        return true;
    }
    if (name == "messages")
    {
        if (!expectArgs(0, "messages"))
        {
            return false;
        }
        // The message boxes shown since the last call, each reported once.
        Json messages = Json::array();
        for (const engine::MessageBox::Record& record : engine::MessageBox::takeShown())
        {
            messages.push_back(Json{{"title", record.title}, {"text", record.text}, {"frame", record.frame}});
        }
        answer["messages"] = std::move(messages);
        return true;
    }
    if (name == "keep-going")
    {
        if (!expectArgs(0, "keep-going"))
        {
            return false;
        }
        // Applies to failures from here on, and no command turns it off. A refused command earlier
        // in the script has already ended it.
        m_keepGoing = true;
        return true;
    }
    error = "unknown command";
    return false;
}

bool AutomationDriver::executeWait(const Args& args, Json& answer, std::string& error)
{
    long long frames = 0;
    if (args.size() != 1 || !parseInteger(args[0], frames) || frames < 0)
    {
        error = "usage: wait N (a frame count, 0 or more)";
        return false;
    }
    m_framesLeft = static_cast<uint64_t>(frames);
    answer["frames"] = frames;
    // The reply is set aside with its frame count, then nulled so that it is not sent early. The
    // copy must come first.
    m_pendingAnswer = answer;
    answer = Json();
    return true;
}

bool AutomationDriver::executeWaitScene(const Args& args, std::string& error)
{
    long long limit = static_cast<long long>(kDefaultSceneWaitFrames);
    // The limit is parsed only when a second argument is given; otherwise the default above
    // stands. The size tests come first, so no index runs past the list.
    if (args.empty() || args.size() > 2 || (args.size() == 2 && (!parseInteger(args[1], limit) || limit < 0)))
    {
        error = "usage: wait-scene CLASS [MAX_FRAMES]";
        return false;
    }
    m_waitedClass = args[0];
    m_sceneWaitLimit = static_cast<uint64_t>(limit);
    // Starts from zero for each command, or frames from an earlier wait would count against this
    // limit.
    m_sceneWaitFrames = 0;
    return true;
}

bool AutomationDriver::executeTouch(const std::string& name, const Args& args, Json& answer, std::string& error)
{
    const bool tap = name == "tap";
    const size_t needed = tap ? 2 : 3;
    long long id = 0;
    engine::Vec2 point;
    // The coordinates are the last two words in both forms: words 0 and 1 for `tap`, 1 and 2 after
    // a finger id. The size test stands first because the others index into the list.
    if (args.size() != needed || (!tap && (!parseInteger(args[0], id) || id < 0 || id > kMaxScriptFingerId)) ||
        !parseNumber(args[needed - 2], point.x) || !parseNumber(args[needed - 1], point.y))
    {
        error = tap ? "usage: tap X Y" : "usage: " + name + " ID X Y (ID 0 to 100, X and Y in design points)";
        return false;
    }

    const int finger = static_cast<int>(id);
    // The driver keeps its own set of lowered fingers, so a second `down`, or a `move` or `up`
    // without a `down`, is refused before it reaches the mapper.
    const bool isDown = m_fingersDown.count(finger) != 0;
    using Phase = InputMapper::Touch::Phase;
    if (tap || name == "down")
    {
        // `tap` uses finger 0, so it is refused while a `down 0` is still held.
        if (isDown)
        {
            error = "finger " + std::to_string(finger) + " is already down";
            return false;
        }
        m_mapper.injectTouch(Phase::Began, finger, point);
        // Both phases go in at the same point and are dispatched together. The finger is up again
        // afterwards, so it is never added to the set.
        if (tap)
        {
            m_mapper.injectTouch(Phase::Ended, finger, point);
        }
        else
        {
            m_fingersDown.insert(finger);
        }
    }
    else
    {
        if (!isDown)
        {
            error = "finger " + std::to_string(finger) + " is not down";
            return false;
        }
        m_mapper.injectTouch(name == "move" ? Phase::Moved : Phase::Ended, finger, point);
        if (name == "up")
        {
            m_fingersDown.erase(finger);
        }
    }
    m_services.dispatchInput();
    // A tap has no id of its own choosing to report.
    if (!tap)
    {
        answer["id"] = finger;
    }
    answer["x"] = SceneInspector::tidy(point.x);
    answer["y"] = SceneInspector::tidy(point.y);
    return true;
}

// Taps the centre of a node found by its tags. "3/-1/20" becomes the tags 3, -1 and 20, to be
// looked up from the running scene. The tap uses finger 0, as `tap` does, and touches the same set
// of lowered fingers only to check it.
bool AutomationDriver::executeTapTag(const Args& args, Json& answer, std::string& error)
{
    std::vector<int> tags;
    bool valid = args.size() == 1;
    if (valid)
    {
        std::istringstream path(args[0]);
        for (std::string step; std::getline(path, step, '/');)
        {
            long long tag = 0;
            // An empty step, as in "3//20", fails in `parseInteger`. Once one step is bad, `valid`
            // stays false and the collected tags are not used.
            valid = valid && parseInteger(step, tag) && tag >= INT32_MIN && tag <= INT32_MAX;
            tags.push_back(static_cast<int>(tag));
        }
        // `getline` yields no empty step after a final slash, so "3/20/" would pass as "3/20"
        // without this test.
        valid = valid && !tags.empty() && args[0].back() != '/';
    }
    if (!valid)
    {
        error = "usage: tap-tag T1/T2/... (integer tags)";
        return false;
    }
    if (m_fingersDown.count(0) != 0)
    {
        error = "finger 0 is already down";
        return false;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* node = scene != nullptr ? SceneInspector::findByTagPath(*scene, tags) : nullptr;
    if (node == nullptr)
    {
        error = "no visible node at tag path " + args[0];
        return false;
    }
    const Json rect = SceneInspector::worldRect(*node);
    // The rectangle is read as x, y, width, height: 100, 40, 60, 20 gives the centre (130, 50).
    const engine::Vec2 centre(static_cast<float>(rect[0].get<double>() + rect[2].get<double>() / 2.0),
                              static_cast<float>(rect[1].get<double>() + rect[3].get<double>() / 2.0));
    // Injected as a point, just like `tap X Y`; the node itself is not called, so finding it does
    // not prove that it received the touch.
    m_mapper.injectTouch(InputMapper::Touch::Phase::Began, 0, centre);
    m_mapper.injectTouch(InputMapper::Touch::Phase::Ended, 0, centre);
    m_services.dispatchInput();
    answer["path"] = args[0];
    // Read after the input was dispatched, and tells the script which kind of node its path led
    // to.
    answer["class"] = SceneInspector::className(*node);
    answer["x"] = SceneInspector::tidy(centre.x);
    answer["y"] = SceneInspector::tidy(centre.y);
    return true;
}

bool AutomationDriver::executeHold(const std::string& name, const Args& args, Json& answer, std::string& error)
{
    bool on = false;
    if (args.size() != 1 || !parseOnOff(args[0], on))
    {
        error = "usage: " + name + " on|off";
        return false;
    }
    const auto control = name == "throttle" ? InputMapper::Control::Throttle : InputMapper::Control::Brake;
    // The hold is set under the script's own source, and it lasts until the script sends `off`; it
    // does not end with a frame or with the command.
    m_mapper.setHeld(control, InputMapper::Source::Script, on);
    m_services.dispatchInput();
    answer["on"] = on;
    return true;
}

bool AutomationDriver::executeGet(const Args& args, Json& answer, std::string& error)
{
    if (args.size() != 2)
    {
        error = "usage: get int|bool|float|string KEY";
        return false;
    }
    const std::string& type = args[0];
    const std::string& key = args[1];
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    Json value;
    // The type word only picks which getter is asked. No default is passed and the answer does not
    // say whether the key was stored, so the script has to know the type and the key.
    if (type == "int")
    {
        value = store->getInt(key);
    }
    else if (type == "bool")
    {
        value = store->getBool(key);
    }
    else if (type == "float")
    {
        value = shortest(store->getFloat(key));
    }
    else if (type == "string")
    {
        value = store->getString(key);
    }
    else
    {
        error = "unknown type " + type + "; expected int, bool, float or string";
        return false;
    }
    answer["key"] = key;
    answer["value"] = std::move(value);
    return true;
}

void AutomationDriver::soundsAnswer(Json& answer)
{
    // The log keeps a bounded number of entries between two reads; `dropped` says how many older
    // ones gave way since the last `sounds`, so a script that asks rarely knows it missed some.
    // The read also starts the log recording, where the host had not already.
    engine::SoundLog& log = engine::AudioEngine::getInstance()->getSoundLog();
    // Read before `take` hands over the entries, so the count and the list describe the same
    // stretch of time.
    answer["dropped"] = log.getDropped();
    Json sounds = Json::array();
    for (const engine::SoundLog::Entry& entry : log.take())
    {
        Json item{{"what", engine::SoundLog::name(entry.what)}};
        // An entry without a file name, or below with an id of 0, leaves the field out; readers
        // must treat both as optional.
        if (!entry.file.empty())
        {
            item["file"] = entry.file;
        }
        item["loop"] = entry.loop;
        item["volume"] = shortest(entry.volume);
        item["gain"] = shortest(entry.gain);
        item["pan"] = shortest(entry.pan);
        item["pitch"] = shortest(entry.pitch);
        if (entry.id != 0)
        {
            item["id"] = entry.id;
        }
        item["silent"] = entry.silent;
        item["frame"] = entry.frame;
        sounds.push_back(std::move(item));
    }
    answer["sounds"] = std::move(sounds);
}

// Lists what the texture cache holds, with a total that is the sum of the listed entries: two
// textures of 4096 and 1024 bytes report 5120. The atlas name appears only for entries that have
// one.
void AutomationDriver::texturesAnswer(Json& answer)
{
    Json textures = Json::array();
    size_t bytes = 0;
    for (const engine::TextureCache::Holding& holding : engine::TextureCache::getInstance()->holdings())
    {
        Json item{{"name", holding.name},       {"width", holding.pixelsWide}, {"height", holding.pixelsHigh},
                  {"alpha", holding.alpha},     {"users", holding.users},      {"bytes", holding.bytes}};
        if (!holding.atlas.empty())
        {
            item["atlas"] = holding.atlas;
        }
        bytes += holding.bytes;
        textures.push_back(std::move(item));
    }
    answer["bytes"] = bytes;
    answer["textures"] = std::move(textures);
}

// Looks for an exact class name among the scene's direct children; the scene itself and deeper
// nodes do not count.
bool AutomationDriver::sceneHolds(const std::string& className) const
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // During a transition the answer is no even if the child is already there, so `wait-scene`
    // returns only once the screen change is over.
    if (scene == nullptr || director->isTransitionUnderway())
    {
        return false;
    }
    for (const engine::Node* child : scene->getChildren())
    {
        if (SceneInspector::className(*child) == className)
        {
            return true;
        }
    }
    return false;
}

} // namespace host
