# The Wine test rig: every Windows test program runs under wine64 (tools/wine-run) in a prefix of this
# build's own, with a display (Xvfb when none is set) and a persistent wineserver for the whole run.
set(TARSEL_I686_LAUNCHER "" CACHE FILEPATH "The shipped 32-bit launcher, whose file the resource tests read back")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tools/wine-run;${CMAKE_BINARY_DIR}")

add_test(NAME wine_session_start COMMAND "${CMAKE_SOURCE_DIR}/tools/wine-session" start "${CMAKE_BINARY_DIR}")
add_test(NAME wine_session_stop COMMAND "${CMAKE_SOURCE_DIR}/tools/wine-session" stop "${CMAKE_BINARY_DIR}")
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# Windows test programs share one display and one desktop: they run one at a time.
function(tarsel_wine_test test)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_desktop)
endfunction()
