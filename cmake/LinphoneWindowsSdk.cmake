# liblinphone for Windows, from the Linphone SDK found through
# CMAKE_PREFIX_PATH (its CMake package files). The engine's resource files
# (grammars, sounds, media plug-ins) are installed next to the executable by
# the SDK's own layout; copy its "share" and "lib/mediastreamer" folders
# beside zov_softphone.exe.
find_package(LibLinphone REQUIRED CONFIG)
find_package(BCToolbox REQUIRED CONFIG)

add_library(zov_linphone INTERFACE)
target_link_libraries(zov_linphone INTERFACE linphone bctoolbox)
