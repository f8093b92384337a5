target_sources(engine PRIVATE
    director/Application.cpp
    director/Director.cpp
    director/EngineServices.cpp
    director/TransitionFade.cpp
    director/TransitionMoveIn.cpp
    director/TransitionScene.cpp
    director/TransitionSlideIn.cpp
)
