# Every Windows binary that ships gets a version resource: one line per target,
# kept here so the targets' own CMake files stay about building them.

if(WIN32)
  vesmar_add_version_resource(vesmar "$<TARGET_FILE_NAME:vesmar>"
                              "Susie archive plug-in for PAK archives and CZ images")
  if(TARGET vesmar_cli)
    vesmar_add_version_resource(vesmar_cli "$<TARGET_FILE_NAME:vesmar_cli>"
                                "vesmar command-line host")
  endif()
endif()
