target_sources(engine PRIVATE
    audio/AudioEngine.cpp
    audio/Resampler.cpp
    audio/SoundLog.cpp
)
target_link_libraries(engine PRIVATE PkgConfig::SDL2_mixer SDL2::SDL2)
