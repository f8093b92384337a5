target_sources(engine PRIVATE
    base/ShortestText.cpp
)
