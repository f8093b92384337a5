/*
 * Keeps per-frame entries sorted by priority and timers in scheduling order, and runs both lists
 * once per update. While an update runs, the two main lists keep their shape: cancelling only
 * clears an alive flag, and new work goes to the pending lists. Compacting then erases the dead
 * entries and merges the pending ones. Outside an update, cancelling compacts at once and new work
 * joins its main list directly. Pausing is a separate set of targets, consulted before work is
 * run.
 */
#include "engine/base/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Scaled times are summed in double precision and compared with this slack, so that thirty
// frames of 1/60 s reach a 0.5 s interval on the thirtieth frame and not the thirty-first.
constexpr double kTimeSlackSeconds = 1e-6;

// NaN and infinity become 0 along with negative values, so one bad delta or interval cannot spoil
// a timer's running sum.
float sanitisedSeconds(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

} // namespace

struct Scheduler::UpdateEntry
{
    const void* target = nullptr;
    Callback callback;
    int priority = 0;
    bool alive = true;
};

// The elapsed time counts towards the delay first and, once that has passed, towards the interval;
// the same field serves both phases.
struct Scheduler::Timer
{
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double intervalSeconds = 0.0;
    double delaySeconds = 0.0;
    double elapsedSeconds = 0.0;
    bool waitingForDelay = false;
    bool forever = false;
    // Calls still to come, the current one included. It is not consulted when the timer runs
    // forever.
    unsigned callsLeft = 1;
    bool alive = true;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, Callback callback, int priority)
{
    // Cancelling first keeps one live entry per target. During an update the old callback is
    // silenced at once while its replacement waits for the next frame.
    unscheduleUpdate(target);
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    // Inserting into the sorted list now would shift entries under the index loop in update,
    // making it repeat one.
    if (m_updating)
    {
        m_pendingUpdates.push_back(std::move(entry));
        return;
    }
    // After every entry of the same priority: equal priorities run in the order scheduled.
    const auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                     [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target)
{
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (auto& entry : *list)
        {
            if (entry->alive && entry->target == target)
            {
                // Only flagged here, because update may be walking the list by index; compact does
                // the erasing.
                entry->alive = false;
                m_needsCompact = true;
            }
        }
    }
    if (!m_updating)
    {
        compact();
    }
}

// The pending list is searched too, so work scheduled earlier in the same frame already counts as
// scheduled.
bool Scheduler::isUpdateScheduled(const void* target) const
{
    for (const auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (const auto& entry : *list)
        {
            if (entry->alive && entry->target == target)
            {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float intervalSeconds,
                         unsigned repeat, float delaySeconds)
{
    unschedule(target, key);
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->intervalSeconds = sanitisedSeconds(intervalSeconds);
    timer->delaySeconds = sanitisedSeconds(delaySeconds);
    timer->waitingForDelay = timer->delaySeconds > 0.0;
    timer->forever = repeat == kRepeatForever;
    // A repeat of 2 gives 3 calls. The forever value is the largest unsigned, so adding 1 would
    // wrap to 0; the separate flag carries that case instead.
    timer->callsLeft = timer->forever ? 0 : repeat + 1;
    if (m_updating)
    {
        m_pendingTimers.push_back(std::move(timer));
    }
    else
    {
        m_timers.push_back(std::move(timer));
    }
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback callback, float delaySeconds)
{
    // A one-shot is a timer whose single call comes after the delay; with no delay it comes
    // on the next frame.
    schedule(target, key, std::move(callback), 0.0f, 0, delaySeconds);
}

void Scheduler::unschedule(const void* target, const std::string& key)
{
    for (auto* list : {&m_timers, &m_pendingTimers})
    {
        for (auto& timer : *list)
        {
            if (timer->alive && timer->target == target && timer->key == key)
            {
                timer->alive = false;
                m_needsCompact = true;
            }
        }
    }
    if (!m_updating)
    {
        compact();
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const
{
    for (const auto* list : {&m_timers, &m_pendingTimers})
    {
        for (const auto& timer : *list)
        {
            if (timer->alive && timer->target == target && timer->key == key)
            {
                return true;
            }
        }
    }
    return false;
}

bool Scheduler::hasWork(const void* target) const
{
    for (const auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (const auto& entry : *list)
        {
            if (entry->alive && entry->target == target)
            {
                return true;
            }
        }
    }
    for (const auto* list : {&m_timers, &m_pendingTimers})
    {
        for (const auto& timer : *list)
        {
            if (timer->alive && timer->target == target)
            {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::unscheduleAll(const void* target)
{
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (auto& entry : *list)
        {
            if (entry->target == target)
            {
                entry->alive = false;
            }
        }
    }
    for (auto* list : {&m_timers, &m_pendingTimers})
    {
        for (auto& timer : *list)
        {
            if (timer->target == target)
            {
                timer->alive = false;
            }
        }
    }
    // The set holds bare addresses. Without this, a later object at the same address would start
    // out paused.
    m_paused.erase(target);
    m_needsCompact = true;
    if (!m_updating)
    {
        compact();
    }
}

void Scheduler::unscheduleEverything()
{
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (auto& entry : *list)
        {
            entry->alive = false;
        }
    }
    for (auto* list : {&m_timers, &m_pendingTimers})
    {
        for (auto& timer : *list)
        {
            timer->alive = false;
        }
    }
    m_paused.clear();
    m_needsCompact = true;
    if (!m_updating)
    {
        compact();
    }
}

// The target needs no work yet: anything scheduled for it later is held back as well, until it is
// resumed or all its work is unscheduled.
void Scheduler::pauseTarget(const void* target)
{
    m_paused.insert(target);
}

void Scheduler::resumeTarget(const void* target)
{
    m_paused.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    return m_paused.count(target) != 0;
}

void Scheduler::setTimeScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0.0f)
    {
        log("Scheduler::setTimeScale: %g is not a time scale; time stands still (0)", static_cast<double>(scale));
        scale = 0.0f;
    }
    m_timeScale = scale;
}

float Scheduler::getTimeScale() const
{
    return m_timeScale;
}

void Scheduler::update(float realDeltaSeconds)
{
    // Scaled once, up front, so a callback that changes the time scale affects the next update and
    // not the rest of this one.
    const float dt = sanitisedSeconds(realDeltaSeconds) * m_timeScale;
    m_updating = true;

    // Entries are held by shared_ptr during their call: a callback may cancel itself or
    // replace its own key, which must not destroy the function that is running.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i)
    {
        const std::shared_ptr<UpdateEntry> entry = m_updates[i];
        if (entry->alive && !isTargetPaused(entry->target))
        {
            entry->callback(dt);
        }
    }

    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount; ++i)
    {
        const std::shared_ptr<Timer> timer = m_timers[i];
        if (!timer->alive || isTargetPaused(timer->target))
        {
            continue;
        }
        timer->elapsedSeconds += dt;
        const auto fire = [&](double callDt)
        {
            // Counted down before the call, so during its last call the timer is already dead: the
            // callback sees its key as free and may schedule it again without touching the
            // finished timer.
            if (!timer->forever && --timer->callsLeft == 0)
            {
                timer->alive = false;
                m_needsCompact = true;
            }
            timer->callback(static_cast<float>(callDt));
        };

        bool firedThisFrame = false;
        if (timer->waitingForDelay)
        {
            if (timer->elapsedSeconds + kTimeSlackSeconds < timer->delaySeconds)
            {
                continue;
            }
            timer->waitingForDelay = false;
            // Time beyond the delay carries into the first interval: with a delay of 0.5 and 0.6
            // elapsed, 0.1 remains. The slack can let a call come slightly early, and the max
            // keeps the remainder from going below zero.
            timer->elapsedSeconds = std::max(0.0, timer->elapsedSeconds - timer->delaySeconds);
            // The callback receives the nominal delay, not the time that really passed; the excess
            // stays in the elapsed sum.
            fire(timer->delaySeconds);
            firedThisFrame = true;
        }
        // Handled apart from the loop below, where subtracting an interval of 0 would never use up
        // the elapsed time and a forever timer would spin without end.
        if (timer->intervalSeconds <= 0.0)
        {
            // Once a frame; the frame that ended a delay has had its call.
            if (!firedThisFrame && timer->alive && !isTargetPaused(timer->target))
            {
                timer->elapsedSeconds = 0.0;
                fire(dt);
            }
            continue;
        }
        // Catches up on a slow frame: an interval of 0.1 and a delta of 0.25 give two calls and
        // leave about 0.05 for the next frame. Alive and paused are tested again before each call,
        // since the previous one may have cancelled the timer or paused its target.
        while (timer->alive && !isTargetPaused(timer->target) &&
               timer->elapsedSeconds + kTimeSlackSeconds >= timer->intervalSeconds)
        {
            timer->elapsedSeconds = std::max(0.0, timer->elapsedSeconds - timer->intervalSeconds);
            fire(timer->intervalSeconds);
        }
    }

    m_updating = false;
    compact();
}

// Erases and reorders entries, so it must not run while update is walking the lists; the
// cancelling methods check for that before calling it.
void Scheduler::compact()
{
    const auto deadUpdate = [](const std::shared_ptr<UpdateEntry>& e) { return !e->alive; };
    const auto deadTimer = [](const std::shared_ptr<Timer>& t) { return !t->alive; };
    // The flag spares both lists a full scan on frames where nothing was cancelled or finished.
    // The merge of pending work below happens regardless.
    if (m_needsCompact)
    {
        std::erase_if(m_updates, deadUpdate);
        std::erase_if(m_timers, deadTimer);
        m_needsCompact = false;
    }

    // Work scheduled during the frame joins now, in the order it was scheduled.
    std::vector<std::shared_ptr<UpdateEntry>> pendingUpdates;
    pendingUpdates.swap(m_pendingUpdates);
    for (auto& entry : pendingUpdates)
    {
        // Work scheduled and then cancelled within the same frame is dropped here, as the erasing
        // above covers only the main lists.
        if (entry->alive)
        {
            // Placed after entries of equal priority, as in scheduleUpdate; the search depends on
            // the list already being sorted.
            const auto at =
                std::upper_bound(m_updates.begin(), m_updates.end(), entry->priority,
                                 [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
            m_updates.insert(at, std::move(entry));
        }
    }
    for (auto& timer : m_pendingTimers)
    {
        if (timer->alive)
        {
            m_timers.push_back(std::move(timer));
        }
    }
    m_pendingTimers.clear();
}

} // namespace engine
