target_sources(engine PRIVATE
    platform/WriteObserver.cpp
)
