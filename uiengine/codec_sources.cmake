# The codec depends on nothing but the standard library, so the fuzzer and the
# Windows build for Wine compile these files without Qt.
set(ZOV_UIENGINE_CODEC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/encodable_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byte_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standard_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/method_codec.cpp
)
# The method-call reply object, also free of Qt.
set(ZOV_UIENGINE_RESULT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/method_result.cpp)
