# liblinphone from Debian, and the resource layout it needs next to every
# executable. The files are staged from the installed packages, so the layout
# always matches the library that is linked.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LINPHONE REQUIRED IMPORTED_TARGET linphone)

add_library(zov_linphone INTERFACE)
# pkg-config names the dependencies but not liblinphone itself.
target_link_libraries(zov_linphone INTERFACE PkgConfig::LINPHONE linphone)

set(ZOV_GRAMMAR_SOURCE_DIR /usr/share/belr/grammars)
set(ZOV_MSPLUGINS_SOURCE_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/mediastreamer/plugins)
set(ZOV_SOUNDS_SOURCE_DIR /usr/share/sounds/linphone)

# This liblinphone loads exactly these grammars: vCard when the core starts and
# SDP at the first session description.
set(ZOV_GRAMMARS vcard_grammar sdp_grammar)
foreach(grammar IN LISTS ZOV_GRAMMARS)
  if(NOT EXISTS ${ZOV_GRAMMAR_SOURCE_DIR}/${grammar})
    message(FATAL_ERROR "liblinphone grammar ${ZOV_GRAMMAR_SOURCE_DIR}/${grammar} is missing; run scripts/install-deps.sh")
  endif()
  file(COPY ${ZOV_GRAMMAR_SOURCE_DIR}/${grammar} DESTINATION ${ZOV_RUNTIME_DIR}/share/belr/grammars)
endforeach()

# Media plug-ins. The only one Debian ships, libmsqogl, is a video display
# built on Qt 5 Quick: loading it into the Qt 6 host aborts the process
# ("Cannot add multiple registrations for QtQml.Models"), and the softphone is
# audio only. Plug-ins that link Qt are therefore left out; the folder stays.
file(MAKE_DIRECTORY ${ZOV_RUNTIME_DIR}/lib/mediastreamer/plugins)
file(GLOB ZOV_MSPLUGINS ${ZOV_MSPLUGINS_SOURCE_DIR}/*.so)
foreach(plugin IN LISTS ZOV_MSPLUGINS)
  execute_process(COMMAND ldd ${plugin} OUTPUT_VARIABLE plugin_deps ERROR_QUIET)
  if(NOT plugin_deps MATCHES "libQt")
    file(COPY ${plugin} DESTINATION ${ZOV_RUNTIME_DIR}/lib/mediastreamer/plugins)
  endif()
endforeach()
file(GLOB ZOV_STALE_QT_PLUGINS ${ZOV_RUNTIME_DIR}/lib/mediastreamer/plugins/libmsqogl.so)
if(ZOV_STALE_QT_PLUGINS)
  file(REMOVE ${ZOV_STALE_QT_PLUGINS})
endif()

file(COPY ${ZOV_SOUNDS_SOURCE_DIR}/rings/oldphone-mono.wav
     DESTINATION ${ZOV_RUNTIME_DIR}/share/sounds/linphone/rings)
# Ring-back tone, the music a held party hears, and the file test peers play
# as their microphone.
file(COPY ${ZOV_SOUNDS_SOURCE_DIR}/ringback.wav ${ZOV_SOUNDS_SOURCE_DIR}/dont_wait_too_long.mkv
          ${ZOV_SOUNDS_SOURCE_DIR}/hello8000.wav
     DESTINATION ${ZOV_RUNTIME_DIR}/share/sounds/linphone)
