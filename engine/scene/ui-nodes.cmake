target_sources(engine PRIVATE
    scene/Menu.cpp
    scene/MenuItem.cpp
    scene/MenuItemImage.cpp
    scene/MenuItemSprite.cpp
    scene/TransitionFade.cpp
    scene/TransitionMoveIn.cpp
    scene/TransitionScene.cpp
    scene/TransitionSlideIn.cpp
)
