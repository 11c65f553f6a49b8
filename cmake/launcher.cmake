# tarsel_add_launcher(<target> VERSION <a.b.c.d> [NO_VERSION_RECORD] [PUBLIC_KEY <pem file>... | NO_PUBLIC_KEY])
# Links the launcher from the shared libraries and its own resources. The tests build extra copies
# of the same program that differ only in their version record or their release key.
# The release keys (the public halves that check downloaded updates) default to TARSEL_UPDATE_PUBLIC_KEY;
# a launcher without one refuses every update.
set(TARSEL_RESOURCE_DIR "${CMAKE_SOURCE_DIR}/src/app/resources_win" CACHE INTERNAL "")

# The skin pictures, listed once for every resource script that includes them (the launchers' and the
# test programs'). windres does not report what a script reads, so a resource object that includes the
# skins depends on them explicitly: a changed picture rebuilds it.
set(TARSEL_SKIN_DIR "${CMAKE_SOURCE_DIR}/assets/skins")
configure_file("${TARSEL_RESOURCE_DIR}/skins.rc.in" "${TARSEL_GENERATED_DIR}/skins.rc" @ONLY)
set(TARSEL_SKINS_RC "${TARSEL_GENERATED_DIR}/skins.rc" CACHE INTERNAL "")
set(_skins login_background close_normal close_hover title_left title_middle title_right foot)
list(TRANSFORM _skins PREPEND "${TARSEL_SKIN_DIR}/")
set(_skins_2x "${_skins}")
list(TRANSFORM _skins APPEND ".png")
list(TRANSFORM _skins_2x APPEND "@2x.png")
set(TARSEL_SKIN_FILES "${_skins};${_skins_2x}" CACHE INTERNAL "")

# tarsel_depends_on_skins(<resource script>...): the scripts include the skins.
function(tarsel_depends_on_skins)
  set_property(SOURCE ${ARGN} APPEND PROPERTY OBJECT_DEPENDS "${TARSEL_SKINS_RC}" ${TARSEL_SKIN_FILES})
endfunction()

function(tarsel_add_launcher target)
  cmake_parse_arguments(ARG "NO_VERSION_RECORD;NO_PUBLIC_KEY" "VERSION" "PUBLIC_KEY" ${ARGN})
  string(REPLACE "." "," TARSEL_VERSION_COMMAS "${ARG_VERSION}")
  set(TARSEL_VERSION_TEXT "${ARG_VERSION}")
  set(TARSEL_ICON_FILE "${CMAKE_SOURCE_DIR}/assets/mainicon.ico")
  set(TARSEL_MANIFEST_FILE "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  if(ARG_NO_VERSION_RECORD)
    set(TARSEL_VERSION_RECORD "")
  else()
    configure_file("${TARSEL_RESOURCE_DIR}/version.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.inc" @ONLY)
    set(TARSEL_VERSION_RECORD "#include \"${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.inc\"")
  endif()
  configure_file("${TARSEL_RESOURCE_DIR}/launcher.manifest.in" "${TARSEL_MANIFEST_FILE}" @ONLY)
  configure_file("${TARSEL_RESOURCE_DIR}/launcher.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" @ONLY)

  set(key_file "${TARSEL_UPDATE_PUBLIC_KEY}")
  if(ARG_NO_PUBLIC_KEY)
    set(key_file "")
  elseif(DEFINED ARG_PUBLIC_KEY)
    set(key_file "${ARG_PUBLIC_KEY}")
  endif()
  tarsel_update_public_key_source(${target} "${key_file}" key_source)

  add_executable(${target} WIN32 "${CMAKE_SOURCE_DIR}/src/app/main_win.cpp" "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc"
                 "${key_source}")
  tarsel_depends_on_skins("${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  target_link_libraries(${target} PRIVATE tarsel_win tarsel_warnings)
  # No time stamp in the file header (nor in the checksum over it): two builds of one commit are byte-identical.
  target_link_options(${target} PRIVATE -municode -mwindows -Wl,--no-insert-timestamp)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_link_options(${target} PRIVATE -s)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TARSEL_ICON_FILE}")
endfunction()
