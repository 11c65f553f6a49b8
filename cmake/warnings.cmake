# Warnings for the project's own targets (not for GoogleTest).
option(TARSEL_WERROR "Treat warnings as errors" ON)
option(TARSEL_SANITIZE "Build the native tests with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(tarsel_warnings INTERFACE)
# Win32 structures are set up with the "= {sizeof s}" idiom, which leaves the rest zeroed on purpose.
target_compile_options(tarsel_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
                       -Wno-missing-field-initializers)
if(TARSEL_WERROR)
  target_compile_options(tarsel_warnings INTERFACE -Werror)
endif()

if(WIN32)
  # Unicode throughout; the narrow API is never called by accident.
  target_compile_definitions(tarsel_warnings INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

option(TARSEL_LIBFUZZER "Build the fuzz targets with libFuzzer (needs clang)" OFF)
if(TARSEL_LIBFUZZER AND NOT WIN32)
  # The code under test needs coverage feedback too, not only the fuzz targets' own files.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARSEL_SANITIZE AND NOT WIN32)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
