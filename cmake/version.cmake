# The version, kept only in the project() line: a generated vesmar_version.h
# (target vesmar_version carries its include directory) and, for Windows
# binaries, a VERSIONINFO resource with the same number.

configure_file(${CMAKE_CURRENT_LIST_DIR}/vesmar_version.h.in
               ${CMAKE_BINARY_DIR}/generated/vesmar_version.h @ONLY)
add_library(vesmar_version INTERFACE)
target_include_directories(vesmar_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
