target_sources(engine PRIVATE
    base/AffineTransform.cpp
    base/AutoreleasePool.cpp
    base/Log.cpp
    base/Random.cpp
    base/Rect.cpp
    base/Ref.cpp
    base/Saturating.cpp
    base/Value.cpp
)
