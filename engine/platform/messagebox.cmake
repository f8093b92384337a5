target_sources(engine PRIVATE
    platform/MessageBox.cpp
)
