# `cmake --install` for the Linux build: the vesmar command, libvesmar.so
# beside it through a relative RPATH (the prefix can move), the man page and
# bash completion made from the command's help texts, and optionally the
# Windows DLLs of a cross build, which cannot be installed from that build.

if(WIN32 OR NOT TARGET vesmar_cli)
  return()
endif()
include(GNUInstallDirs)

# The Debian package puts the library in a folder of its own (it is the
# command's, with no soname for others to link against).
set(VESMAR_LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR} CACHE STRING
    "Where libvesmar.so is installed, relative to the prefix")
file(RELATIVE_PATH VESMAR_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${VESMAR_LIBRARY_DESTINATION})
set_target_properties(vesmar_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${VESMAR_BIN_TO_LIB}")
install(TARGETS vesmar_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vesmar LIBRARY DESTINATION ${VESMAR_LIBRARY_DESTINATION})

# The help texts live in the program; running it is the only way to read them,
# so the pages are made only where the build can run what it builds.
if(NOT CMAKE_CROSSCOMPILING)
  set(VESMAR_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/vesmar.1)
  set(VESMAR_COMPLETION ${CMAKE_BINARY_DIR}/share/bash-completion/completions/vesmar)
  add_custom_command(
    OUTPUT ${VESMAR_MAN_PAGE} ${VESMAR_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
            ${CMAKE_BINARY_DIR}/share/bash-completion/completions
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/help_pages.sh $<TARGET_FILE:vesmar_cli>
            ${PROJECT_VERSION} ${VESMAR_MAN_PAGE} ${VESMAR_COMPLETION}
    DEPENDS vesmar_cli ${CMAKE_CURRENT_LIST_DIR}/help_pages.sh
    COMMENT "Man page and bash completion from the help texts of vesmar"
    VERBATIM)
  add_custom_target(vesmar_help_pages ALL DEPENDS ${VESMAR_MAN_PAGE} ${VESMAR_COMPLETION})
  install(FILES ${VESMAR_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${VESMAR_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

# VESMAR_WINDOWS_DLLS: build folders of the MinGW cross builds (a list, e.g.
# build-win), read when installing; the environment variable of the same name
# may give them at install time instead (folders separated by ':'). The
# plug-ins of each (*.spi, *.sph) go to share/vesmar/windows/.
set(VESMAR_WINDOWS_DLLS "" CACHE STRING "Cross-build folders whose DLLs cmake --install copies")
set(VESMAR_WINDOWS_DESTINATION ${CMAKE_INSTALL_DATADIR}/vesmar/windows)
install(CODE "
  set(folders \"${VESMAR_WINDOWS_DLLS}\")
  if(DEFINED ENV{VESMAR_WINDOWS_DLLS})
    set(folders \"\$ENV{VESMAR_WINDOWS_DLLS}\")
    string(REPLACE \":\" \";\" folders \"\${folders}\")
  endif()
  foreach(folder IN LISTS folders)
    get_filename_component(folder \"\${folder}\" ABSOLUTE BASE_DIR \"${CMAKE_SOURCE_DIR}\")
    file(GLOB plugins \"\${folder}/*.spi\" \"\${folder}/*.sph\")
    if(NOT plugins)
      message(FATAL_ERROR \"VESMAR_WINDOWS_DLLS: no .spi or .sph in \${folder} (build it first)\")
    endif()
    if(IS_ABSOLUTE \"${VESMAR_WINDOWS_DESTINATION}\")
      set(to \"\$ENV{DESTDIR}${VESMAR_WINDOWS_DESTINATION}\")
    else()
      set(to \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VESMAR_WINDOWS_DESTINATION}\")
    endif()
    file(INSTALL \${plugins} DESTINATION \"\${to}\")
  endforeach()
")

# The installed tree, moved elsewhere, must run on its own.
if(VESMAR_TESTS)
  add_test(NAME install.relocated_prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION})
endif()
