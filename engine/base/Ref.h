#pragma once

namespace engine
{

// Intrusive reference counting for everything that lives in the scene graph (nodes, actions,
// textures). A new object starts with one reference, held by whoever called `new`; `autorelease`
// hands that reference to the autorelease pool, which drops it at the end of the current frame.
// A parent retains its children, a running action retains its target, so an object created and
// attached during a frame survives, and one created and never attached is freed by the pool.
//
// The usual way to make one is two-phase creation through `makeAutoreleased` (see below): a
// class's static `create` allocates it, runs its virtual `init`, and returns it autoreleased, or
// nothing when `init` fails. Main thread only.
class Ref
{
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Moves the caller's reference to the autorelease pool and returns this object.
    Ref* autorelease();

    unsigned referenceCount() const;

protected:
    Ref() = default;

private:
    unsigned m_referenceCount = 1;
};

// Two-phase creation: value-initialised allocation (members without initialisers start zeroed),
// then `init(args...)`; returns the object autoreleased, or nullptr when `init` answers false.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args)
{
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...))
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
