target_sources(engine PRIVATE
    base/AffineTransform.cpp
    base/AutoreleasePool.cpp
    base/Log.cpp
    base/NotificationCenter.cpp
    base/Random.cpp
    base/Rect.cpp
    base/Ref.cpp
    base/Saturating.cpp
    base/Scheduler.cpp
    base/Value.cpp
)
