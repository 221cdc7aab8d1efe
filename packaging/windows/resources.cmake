# The Windows programs' resources: brindlemoor_windows_resources(TARGET DESCRIPTION) compiles a
# resource script for TARGET with the craft icon the native build's artwork generator made, the
# project's version and a manifest, and links it in.
set(BRINDLEMOOR_WINDOWS_ICON "${BRINDLEMOOR_NATIVE_ARTWORK}/../icons/brindlemoor.ico" CACHE FILEPATH
    "The programs' icon, made by the native build's artwork generator (brindlemoor-artgen --icons)")
if(NOT EXISTS "${BRINDLEMOOR_WINDOWS_ICON}")
  message(FATAL_ERROR "No icon at ${BRINDLEMOOR_WINDOWS_ICON}: build the native game first (make build), "
                      "or set BRINDLEMOOR_WINDOWS_ICON to the .ico its artwork generator made")
endif()
get_filename_component(BRINDLEMOOR_WINDOWS_ICON "${BRINDLEMOOR_WINDOWS_ICON}" ABSOLUTE)
enable_language(RC)

function(brindlemoor_windows_resources target description)
  set(BRINDLEMOOR_PROGRAM ${target})
  set(BRINDLEMOOR_DESCRIPTION "${description}")
  set(BRINDLEMOOR_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(BRINDLEMOOR_ICON ${BRINDLEMOOR_WINDOWS_ICON})
  set(folder ${CMAKE_BINARY_DIR}/resources)
  set(BRINDLEMOOR_MANIFEST ${folder}/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${BRINDLEMOOR_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  # The script names the icon and the manifest; a new one of either rebuilds the resources (of a
  # program made in another folder too: the property is set where the program is).
  set_source_files_properties(${folder}/${target}.rc TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${BRINDLEMOOR_WINDOWS_ICON};${BRINDLEMOOR_MANIFEST}")
endfunction()
