# The host's logic that runs without a window: the wire contract, the channel
# handler, the event pump and the argument rules. Listed here so that the
# Windows build for Wine compiles the same files without Qt.
set(ZOV_HOST_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/audio_device_methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/caller_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_contract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/click_to_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/close_confirmation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_pump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/in_call_methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/incoming_call_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missed_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sip_channel_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sip_method_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_status.cpp
)
