# Packages. Linux: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr makes vesmar_VERSION_amd64.deb with everything
# `cmake --install` installs (the command, libvesmar.so, the gdk-pixbuf
# loader, both Qt plug-ins, the MIME types, the thumbnailer, the man page and
# the completion). Its library dependencies come from dpkg-shlibdeps; the
# loader cache, the MIME database and the thumbnailers are refreshed by the
# triggers Debian's gdk-pixbuf and shared-mime-info packages set on the
# folders the files land in, so the package has no maintainer scripts.
# Windows (the MinGW cross builds): `cpack -G ZIP` makes a zip of that
# build's plug-ins and vesmar.exe. scripts/package.sh makes both.

set(CPACK_PACKAGE_NAME vesmar)
set(CPACK_PACKAGE_VENDOR "vesmar")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "CZ pictures and their .pak archives: command, FUSE mount, viewer and thumbnail support")
set(CPACK_PACKAGE_CONTACT "vesmar maintainers <vesmar@localhost>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VESMAR_ZIP_ARCH windows-x86_64)
  else()
    set(VESMAR_ZIP_ARCH windows-i686)
  endif()
  install(TARGETS vesmar vesmarcz RUNTIME DESTINATION . LIBRARY DESTINATION .)
  if(TARGET vesmar_cli)
    install(TARGETS vesmar_cli RUNTIME DESTINATION . OPTIONAL)
  endif()
  # The zip takes what scripts/package.sh built (the 64-bit tree builds only
  # these targets; the rest of `all` there is the 32-bit tree's business).
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME vesmar_${PROJECT_VERSION}_${VESMAR_ZIP_ARCH})
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vesmar_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# fusermount3, to mount as a user and to unmount; shared-mime-info, whose
# trigger registers the types (gdk-pixbuf's library, whose trigger registers
# the loader, comes with the shared-library dependencies).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fuse3, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads CZ0/1/3/4 pictures and the .pak archives that hold them.
 The vesmar command lists, extracts and converts; 'vesmar mount' shows an
 archive as a read-only folder with its pictures as PNG. A gdk-pixbuf loader
 and Qt 5 and Qt 6 image plug-ins let GTK and Qt programs open .cz files,
 and a thumbnailer gives file managers their thumbnails.")
include(CPack)
