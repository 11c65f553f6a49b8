# Build settings of the launcher. They are compiled into the program; it keeps no settings file.

set(TARSEL_FILE_VERSION "1.0.0.2" CACHE STRING
    "Fixed file version of the launcher (four numbers 0-65535 joined by dots); the update check compares against it")
set(TARSEL_PRODUCT_VERSION_TEXT "1.0.0.1" CACHE STRING
    "The \"ProductVersion\" string of the version record")
set(TARSEL_GAME_HOST "game.tarsel.example" CACHE STRING
    "Game site host[:port] (plain HTTP); TARSEL_GAME_HOST in the environment overrides it at run time")
set(TARSEL_HAND_OFF_HOSTS "" CACHE STRING
    "Hosts whose server-list addresses open the game window: host[:port] separated by commas or blanks; empty: the game host alone; TARSEL_HAND_OFF_HOSTS in the environment overrides it at run time")
set(TARSEL_DOWNLOAD_HOST "download.tarsel.example" CACHE STRING
    "Download host: host[:port] for plain HTTP or https://host[:port] for HTTPS; TARSEL_DOWNLOAD_HOST in the environment overrides it at run time")
option(TARSEL_STARTUP_TRACE
       "Compile in the start-up marks of the start-up benchmarks' --trace (never in a shipped build)" OFF)
set(TARSEL_UPDATE_PUBLIC_KEY "" CACHE STRING
    "PEM files (a ;-list) with the ECDSA P-256 public keys whose signature makes a release genuine; without one every update is refused")

if(NOT TARSEL_FILE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "TARSEL_FILE_VERSION must be four numbers joined by dots, not '${TARSEL_FILE_VERSION}'")
endif()
foreach(part IN ITEMS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  if(part GREATER 65535)
    message(FATAL_ERROR "TARSEL_FILE_VERSION: ${part} does not fit in 16 bits")
  endif()
endforeach()

# The release key is compiled into each launcher by tarsel_add_launcher (cmake/launcher.cmake).
foreach(key_file IN LISTS TARSEL_UPDATE_PUBLIC_KEY)
  if(NOT EXISTS "${key_file}")
    message(FATAL_ERROR "TARSEL_UPDATE_PUBLIC_KEY names a file that does not exist: ${key_file}")
  endif()
endforeach()

set(TARSEL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in" "${TARSEL_GENERATED_DIR}/build_settings.h" @ONLY)
