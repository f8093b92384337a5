#pragma once

#include <string>
#include <string_view>
#include <vector>

// Checks a bike or monster scene file against what the ride binds and drives, so that a rig that
// would leave the ride with a null body, a joint of the wrong type or a missing picture is caught
// by the tests and by the rig generator's check step, with one readable line per problem.
//
// The file is loaded with the game's own scene loader into a scratch world (a file the loader
// refuses is reported with the loader's error text and nothing else), then:
// - every required name is present exactly once, as a body or joint as required, and every
//   required body is dynamic;
// - bike: "drivejoint" is a revolute joint with its motor enabled and a positive maximum torque,
//   one of its bodies "backtyre"; "joint4" is a revolute or wheel joint whose body B is a tyre;
//   "joint5", "joint11", "joint9", "joint2", "joint10" each join "bikechassis" to a rider body;
// - monster: "joint0" and "joint1" are wheel joints with motors enabled and a positive maximum
//   torque, each joining "mainbody" to a wheel;
// - gravity points down; every fixture of a dynamic body has a positive density; every tyre and
//   wheel is a circle of positive radius;
// - a dynamic body whose file stores its mass stores a positive one;
// - every image names a picture by a relative path inside the assets folder (no "..", no absolute
//   path) that exists there as a file, and every required body but "legguard" (drawn as part of
//   the chassis picture) has a picture;
// - when all of that holds: three seconds of the rig dropped onto flat ground keep every body's
//   position and speed finite (values the loader takes, such as a density near the float limit,
//   can still overflow the solver).
//
// Stateless; any thread (each call uses its own world).
class RigValidator
{
public:
    enum class Kind
    {
        Bike,
        Monster,
    };

    struct Report
    {
        std::vector<std::string> problems;

        bool ok() const;
        // All problems on one line, separated by "; " (empty when ok).
        std::string summary() const;
    };

    // `assetsDir` is the folder the image paths are relative to (the scene file's own folder).
    static Report validate(std::string_view jsonText, Kind kind, const std::string& assetsDir);
    // Reads `path` and validates it against the pictures beside it; each problem starts with the
    // file's name ("improvebike.json: ..."). An unreadable file is one problem.
    static Report validateFile(const std::string& path, Kind kind);

    static const std::vector<std::string>& requiredBodies(Kind kind);
    static const std::vector<std::string>& requiredJoints(Kind kind);
    // The rider joints the ride breaks, in the order it keeps them.
    static const std::vector<std::string>& riderJoints();
};
