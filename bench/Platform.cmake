# The durable settings-store set against the bare write-and-flush it cannot avoid, a batch of keys
# saved together against the same keys set one at a time, and the property-list reader against
# libplist's own parse of the same bytes.
rovastel_add_bench(NAME platform_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlatformBench.cpp LIBS engine PkgConfig::plist)
