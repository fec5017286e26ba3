# The version, kept only in the project() line: a generated vesmar_version.h
# (target vesmar_version carries its include directory) and, for Windows
# binaries, a VERSIONINFO resource with the same number.

configure_file(${CMAKE_CURRENT_LIST_DIR}/vesmar_version.h.in
               ${CMAKE_BINARY_DIR}/generated/vesmar_version.h @ONLY)
add_library(vesmar_version INTERFACE)
target_include_directories(vesmar_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

if(WIN32)
  enable_language(RC)
endif()
set(VESMAR_VERSION_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)

# vesmar_add_version_resource(target original-file-name description)
# Compiles a VERSIONINFO resource into a Windows DLL or executable: product
# "vesmar", the project version, the given description and file name (a
# generator expression such as $<TARGET_FILE_NAME:t> works). No-op elsewhere.
function(vesmar_add_version_resource target file_name description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VESMAR_RC_FILETYPE VFT_APP)
  else()
    set(VESMAR_RC_FILETYPE VFT_DLL)
  endif()
  set(VESMAR_RC_NUMBERS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(VESMAR_RC_DESCRIPTION "${description}")
  set(VESMAR_RC_FILE_NAME "${file_name}")
  set(VESMAR_RC_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
  set(template ${CMAKE_BINARY_DIR}/generated/${target}_version.rc.in)
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}_version.rc)
  configure_file(${VESMAR_VERSION_RC_TEMPLATE} ${template} @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${template})
  target_sources(${target} PRIVATE ${rc})
endfunction()
