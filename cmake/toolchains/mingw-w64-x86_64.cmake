# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (package
# mingw-w64). The posix flavour of the compiler is the one with std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOV_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${ZOV_MINGW_TRIPLET}-gcc-posix ${ZOV_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZOV_MINGW_TRIPLET}-g++-posix ${ZOV_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZOV_MINGW_TRIPLET}-windres REQUIRED)

# Libraries and packages (Qt for Windows, the liblinphone SDK) come from the
# MinGW sysroot and from CMAKE_PREFIX_PATH; programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZOV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
