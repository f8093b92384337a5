#pragma once

#include "engine/base/Value.h"

#include <string>
#include <utility>
#include <vector>

// Every key the game keeps in the settings store, declared once: its text and the value its
// readers get while it has never been written. The game reads and writes through `get` and
// `set` below, so no key name or default is spelled anywhere else.
//
// Where two readers of one key expect different defaults, each has its own declaration under the
// same text: "avaldoubler" reads as 1 on the results screen (`avaldoublerAtResults`) and as 0 in
// the HUD, the task checker and the store (`avaldoubler`). Writers may use either; a set never
// looks at the default.
//
// The statistics of the last ride ("distancecovered" to "rooftouch") are rewritten together at
// the end of every ride; possessions and totals ("coins", "avalhelemet", "avalslowmotions",
// "useslowmo", "LEVEL", "bestDistance", "task1" to "task3") only accumulate. Main thread only.
class SavedKeys
{
public:
    struct IntKey
    {
        const char* name;
        int fallback;
    };
    struct BoolKey
    {
        const char* name;
        bool fallback;
    };
    struct FloatKey
    {
        const char* name;
        float fallback;
    };
    struct StringKey
    {
        const char* name;
        const char* fallback;
    };

    // Levels and tasks: levels completed; the task-list positions of the current level's tasks;
    // the written-only completion flags; set while the levels screen judges the tasks.
    static constexpr IntKey LEVEL{"LEVEL", 0};
    static constexpr IntKey task1{"task1", 0};
    static constexpr IntKey task2{"task2", 1};
    static constexpr IntKey task3{"task3", 2};
    static constexpr BoolKey condition1{"condition1", false};
    static constexpr BoolKey condition2{"condition2", false};
    static constexpr BoolKey condition3{"condition3", false};
    static constexpr BoolKey GameOver{"GameOver", false};

    // Possessions: coins (a new player has 100), helmets, slow-motion charges, the coin
    // multiplier of the coming ride, and the running total of slow motions ever used.
    static constexpr IntKey coins{"coins", 100};
    static constexpr IntKey avalhelemet{"avalhelemet", 0};
    static constexpr IntKey avalslowmotions{"avalslowmotions", 0};
    static constexpr IntKey avaldoubler{"avaldoubler", 0};
    static constexpr IntKey avaldoublerAtResults{"avaldoubler", 1};
    static constexpr IntKey useslowmo{"useslowmo", 0};

    // The last ride: distance in world points, ended by the monster / by a crash (0 or 1), tricks
    // and helmets spent; the length of the last counted wheelie (points / 10, never reset); the
    // best displayed distance (points / 10) of any ride.
    static constexpr IntKey distancecovered{"distancecovered", 0};
    static constexpr IntKey kbd{"kbd", 0};
    static constexpr IntKey kbc{"kbc", 0};
    static constexpr IntKey backflip{"backflip", 0};
    static constexpr IntKey frontflip{"frontflip", 0};
    static constexpr IntKey wheely{"wheely", 0};
    static constexpr IntKey usehelmet{"usehelmet", 0};
    static constexpr IntKey rooftouch{"rooftouch", 0};
    static constexpr IntKey wwd{"wwd", 0};
    // Stoppies of at least 210 points in the last ride (what "stopie" tasks are judged on).
    static constexpr IntKey stoppie{"stoppie", 0};
    static constexpr IntKey bestDistance{"bestDistance", 0};

    // First-run state: the tutorial was seen; the social page was liked; the data files have not
    // been copied to the writable folder yet.
    static constexpr BoolKey tutorial{"tutorial", false};
    static constexpr BoolKey isliked{"isliked", false};
    static constexpr BoolKey isFirst{"isFirst", true};

    // Player settings: music and effect volumes (0.0 to 1.0) and the vibration switch.
    static constexpr FloatKey MUSIC{"MUSIC", 1.0f};
    static constexpr FloatKey SOUND{"SOUND", 1.0f};
    static constexpr BoolKey VIBRATE{"VIBRATE", true};

    // Written only by the host; shown on the results screen.
    static constexpr StringKey time{"time", ""};
    // Written by a host that has a keyboard, on every launch: the keys that brake, ride and lean,
    // as the player reads them ("DOWN / S"); empty on a device without keys. The ride's tutorial
    // names them beside the touches.
    static constexpr StringKey keyboardBrake{"keyboard.brake", ""};
    static constexpr StringKey keyboardThrottle{"keyboard.throttle", ""};
    static constexpr StringKey keyboardLean{"keyboard.lean", ""};

    // Reads through the settings store, with the declaration's default for a key never written
    // (the read does not create it).
    static int get(const IntKey& key);
    static bool get(const BoolKey& key);
    static float get(const FloatKey& key);
    static std::string get(const StringKey& key);

    // Durable when they return.
    static void set(const IntKey& key, int value);
    static void set(const BoolKey& key, bool value);
    static void set(const FloatKey& key, float value);
    static void set(const StringKey& key, const std::string& value);

    // Keys that only make sense together (a level-up's level and tasks, a purchase's count and
    // coins, a ride's pay-out and best distance): collected with `set`, then saved in one
    // transaction of the store by `save`, so a kill or a failed write never leaves half of them.
    class Batch
    {
    public:
        Batch& set(const IntKey& key, int value);
        Batch& set(const BoolKey& key, bool value);
        // Durable when it returns true; false (logged by the store) when none of them was saved.
        bool save() const;

    private:
        std::vector<std::pair<std::string, engine::Value>> m_values;
    };

    enum class Type
    {
        Int,
        Bool,
        Float,
        String,
    };
    struct Declaration
    {
        const char* name;
        Type type;
    };
    // Every declaration above, by type (the two readers of "avaldoubler" both appear): what a
    // check of a saved store holds only known keys compares against.
    static std::vector<Declaration> all();
};
