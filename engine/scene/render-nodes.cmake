target_sources(engine PRIVATE
    scene/Animate.cpp
    scene/Animation.cpp
    scene/GlyphCache.cpp
    scene/Label.cpp
    scene/ParticleSystem.cpp
    scene/RenderTexture.cpp
    scene/Sprite.cpp
    scene/SpriteFrame.cpp
    scene/SpriteFrameCache.cpp
)
