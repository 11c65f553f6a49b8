# The release keys (the public halves that check downloaded updates) are compiled into each launcher, Windows or
# Linux; they default to TARSEL_UPDATE_PUBLIC_KEY, and a launcher without one takes no update. A launcher that
# holds several keys takes a release signed by any of them: that is how releases move from one key to the next.

# Writes <target>_update_public_key.cpp, the one definition of the key text in that executable, and names it
# in <out_var>. <pem_files> is a list; each file must hold public keys and nothing private: whatever it holds
# ends up in the program.
function(tarsel_update_public_key_source target pem_files out_var)
  set(TARSEL_KEY_TARGET "${target}")
  set(TARSEL_KEY_PEM "")
  set(TARSEL_KEY_ORIGIN "none, so every update is refused")
  set(origins "")
  foreach(pem_file IN LISTS pem_files)
    get_filename_component(pem_file "${pem_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${pem_file}")
      message(FATAL_ERROR "${target}: the release key file does not exist: ${pem_file}")
    endif()
    file(READ "${pem_file}" pem)
    if(pem MATCHES "PRIVATE KEY")
      message(FATAL_ERROR "${target}: ${pem_file} holds a private key; give the launcher the public half "
                          "(openssl pkey -in <private.pem> -pubout)")
    endif()
    if(NOT pem MATCHES "-----BEGIN PUBLIC KEY-----" OR pem MATCHES "\\)tarsel_pem")
      message(FATAL_ERROR "${target}: ${pem_file} is not a PEM \"PUBLIC KEY\" file")
    endif()
    # One block after another; the launcher reads them as one text (ParseTrustedReleaseKeysPem).
    if(TARSEL_KEY_PEM AND NOT TARSEL_KEY_PEM MATCHES "\n$")
      string(APPEND TARSEL_KEY_PEM "\n")
    endif()
    string(APPEND TARSEL_KEY_PEM "${pem}")
    list(APPEND origins "${pem_file}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pem_file}")
  endforeach()
  if(origins)
    list(JOIN origins ", " TARSEL_KEY_ORIGIN)
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_update_public_key.cpp")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/update_public_key.cpp.in" "${source}" @ONLY)
  set(${out_var} "${source}" PARENT_SCOPE)
endfunction()
