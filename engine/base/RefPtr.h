#pragma once

#include <utility>

namespace engine
{

// Owning handle to a reference-counted object: retains on copy, releases on destruction.
// For members that keep a node or a texture alive outside the scene graph (a retained
// emitter, a cached texture).
template <typename T>
class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object)
    {
        if (m_object)
        {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object)
    {
    }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~RefPtr()
    {
        if (m_object)
        {
            m_object->release();
        }
    }

    T* get() const
    {
        return m_object;
    }
    T* operator->() const
    {
        return m_object;
    }
    T& operator*() const
    {
        return *m_object;
    }
    explicit operator bool() const
    {
        return m_object != nullptr;
    }
    void reset()
    {
        RefPtr().swap(*this);
    }
    void swap(RefPtr& other) noexcept
    {
        std::swap(m_object, other.m_object);
    }

private:
    T* m_object = nullptr;
};

} // namespace engine
