# The release key (the public half that checks downloaded updates) is compiled into each launcher, Windows or
# Linux; it defaults to TARSEL_UPDATE_PUBLIC_KEY, and a launcher without one takes no update.

# Writes <target>_update_public_key.cpp, the one definition of the key text in that executable, and names it
# in <out_var>. A key file must hold a public key and nothing private: whatever it holds ends up in the program.
function(tarsel_update_public_key_source target pem_file out_var)
  set(TARSEL_KEY_TARGET "${target}")
  set(TARSEL_KEY_PEM "")
  set(TARSEL_KEY_ORIGIN "none, so every update is refused")
  if(pem_file)
    get_filename_component(pem_file "${pem_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${pem_file}")
      message(FATAL_ERROR "${target}: the release key file does not exist: ${pem_file}")
    endif()
    file(READ "${pem_file}" TARSEL_KEY_PEM)
    if(TARSEL_KEY_PEM MATCHES "PRIVATE KEY")
      message(FATAL_ERROR "${target}: ${pem_file} holds a private key; give the launcher the public half "
                          "(openssl pkey -in <private.pem> -pubout)")
    endif()
    if(NOT TARSEL_KEY_PEM MATCHES "-----BEGIN PUBLIC KEY-----" OR TARSEL_KEY_PEM MATCHES "\\)tarsel_pem")
      message(FATAL_ERROR "${target}: ${pem_file} is not a PEM \"PUBLIC KEY\" file")
    endif()
    set(TARSEL_KEY_ORIGIN "${pem_file}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pem_file}")
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_update_public_key.cpp")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/update_public_key.cpp.in" "${source}" @ONLY)
  set(${out_var} "${source}" PARENT_SCOPE)
endfunction()
