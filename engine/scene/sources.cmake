target_sources(engine PRIVATE
    scene/Layer.cpp
    scene/Node.cpp
    scene/Scene.cpp
)
