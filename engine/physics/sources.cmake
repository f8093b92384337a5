# The RUBE scene loader on Box2D 2.4.1 (box2d::box2d is linked publicly by the engine target).
target_sources(engine PRIVATE
    physics/RubeCustomProperties.cpp
    physics/RubeImage.cpp
    physics/RubeJsonReader.cpp
    physics/RubeScene.cpp
    physics/RubeSceneBuilder.cpp
    physics/RubeSceneParser.cpp
)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json)
