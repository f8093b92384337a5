target_sources(engine PRIVATE
    events/Event.cpp
    events/EventDispatcher.cpp
    events/EventListener.cpp
    events/EventListenerAcceleration.cpp
    events/EventListenerKeyboard.cpp
    events/EventListenerTouchOneByOne.cpp
    events/ListenerRanking.cpp
    events/Touch.cpp
)
