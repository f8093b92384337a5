#pragma once

#include <cstddef>
#include <vector>

namespace engine
{

class Ref;

// Holds the references handed over by `Ref::autorelease` until `clear`, which the Director
// calls once at the end of every frame (and tests call when they want the frame's garbage
// gone). One process-wide instance; main thread only.
class AutoreleasePool
{
public:
    static AutoreleasePool& shared();
    AutoreleasePool();

    void add(Ref* object);
    // Releases every object added so far. Objects autoreleased while clearing (by destructors)
    // are released too before this returns.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const;

private:
    std::vector<Ref*> m_objects;
    // What `clear` is releasing; kept, with its capacity, from one clear to the next.
    std::vector<Ref*> m_releasing;
    // Room for the objects of a busy frame (a screen built, a ride torn down) from the start.
    static constexpr std::size_t kReservedObjects = 512;
    bool m_clearing = false;
};

} // namespace engine
