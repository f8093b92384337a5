#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine
{

// Runs per-frame and timed callbacks on behalf of targets: nodes of the running scene, and
// services such as the texture cache that poll once a frame. A target is any `const void*`;
// the scheduler never dereferences it, it only groups work so that it can be paused, resumed
// or cancelled together. One instance, owned by the Director; main thread only.
//
// Time. `update(realDeltaSeconds)` multiplies the real delta by the time scale once, and every
// callback, delay and interval works in that scaled time: at a time scale of 0.5 a one-second
// delay lasts two seconds of real time. The ActionManager is ticked from here too, so timed
// actions run in the same scaled time.
//
// Order of work within one `update` (one frame):
//   1. per-frame callbacks, in ascending priority, and among equal priorities in the order they
//      were scheduled. The ActionManager runs at kSystemPriority, so every action steps before
//      any node's `update`; node updates use priority 0;
//   2. timed callbacks (intervals, repeats, one-shots), in the order they were scheduled; a
//      timer whose interval is shorter than the frame fires several times, each with `dt` equal
//      to its interval, so no firing is lost on a slow frame.
// Work scheduled during an `update` starts on the next one. Work cancelled during an `update`
// (including a callback cancelling itself) never runs again, not even later in the same frame.
// Paused targets are skipped and their timers do not advance.
class Scheduler
{
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame work; `dt` is the frame's scaled delta in seconds. One per target: scheduling
    // again replaces the callback and priority.
    void scheduleUpdate(const void* target, Callback callback, int priority = 0);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Timed work under a key unique for the target (scheduling an existing key replaces it).
    // The first call comes `delaySeconds` after scheduling when the delay is positive, else one
    // interval after; then once every interval. A repeat of 0 runs once, n runs n + 1 times,
    // kRepeatForever runs until cancelled. An interval of 0 runs once a frame with the frame's
    // delta. Negative or non-finite times are treated as 0. `dt` is the scaled time since the
    // previous call (the delay or the interval).
    void schedule(const void* target, const std::string& key, Callback callback, float intervalSeconds, unsigned repeat,
                  float delaySeconds);
    void scheduleOnce(const void* target, const std::string& key, Callback callback, float delaySeconds);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    // Whether the target has an update or a timer that has not been cancelled.
    bool hasWork(const void* target) const;

    // Cancels the update and every timer of the target, and forgets that it was paused.
    void unscheduleAll(const void* target);
    // Cancels everything of every target (the Director's reset re-registers its own work).
    void unscheduleEverything();

    // A paused target keeps its work but nothing of it runs and its timers stand still.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // 1.0 is real time; negative or non-finite values are clamped to 0 (time stands still).
    void setTimeScale(float scale);
    float getTimeScale() const;

    // Runs one frame of work (see the order above).
    void update(float realDeltaSeconds);

    static constexpr unsigned kRepeatForever = ~0u;
    static constexpr int kSystemPriority = INT_MIN;

private:
    struct UpdateEntry;
    struct Timer;

    void compact();

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;
    std::vector<std::shared_ptr<Timer>> m_timers;
    // Work scheduled while `update` runs waits here until the frame's work is done.
    std::vector<std::shared_ptr<UpdateEntry>> m_pendingUpdates;
    std::vector<std::shared_ptr<Timer>> m_pendingTimers;
    std::unordered_set<const void*> m_paused;
    float m_timeScale = 1.0f;
    bool m_updating = false;
    bool m_needsCompact = false;
};

} // namespace engine
