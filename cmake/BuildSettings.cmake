# Build-time settings shared by the host and the UI module: one generated
# header is their single source of truth.
set(ZOV_SIP_DOMAIN "127.0.0.1" CACHE STRING "The provider's SIP domain (host part of identities and the registrar)")
set(ZOV_SIP_PORT "5060" CACHE STRING "The provider's SIP port (UDP)")
set(ZOV_SUPPORT_CHAT_URL "https://wa.me/551140040000" CACHE STRING "Support chat address opened by \"openSupport\"")
set(ZOV_SUPPORT_PHONE_LABEL "(11) 4004-0000" CACHE STRING "Support number shown on the settings tab")
set(ZOV_VERSION "0.2.7+9" CACHE STRING "Product version")
set(ZOV_BUILD_NUMBER "9" CACHE STRING "Build number")
# The desktop's name for the program: its desktop entry, icon, AppStream
# component and autostart entry are all called this.
set(ZOV_APP_ID "br.com.zov.Zivez")
set(ZOV_PRODUCT_NAME "ZOV Zivez")

set(ZOV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/config/build_settings.h.in
               ${ZOV_GENERATED_DIR}/build_settings.h @ONLY)

add_library(zov_build_settings INTERFACE)
# With the hand-written headers beside the template: facts both sides show.
target_include_directories(zov_build_settings INTERFACE ${ZOV_GENERATED_DIR}
                           ${CMAKE_SOURCE_DIR}/config)
