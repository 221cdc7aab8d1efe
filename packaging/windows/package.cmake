# The Windows package: one folder to unpack and double-click, everything the game reads beside it,
# the shipped demos in demos\, the demo program and the replay tool in tools\, and the libretro
# core with its info file in libretro\ (for a front end's cores and info folders); that folder
# zipped, and the zip's own files made into the installer with Debian's nsis.
set(package_dir ${CMAKE_BINARY_DIR}/package/Brindlemoor)
set(package_stamp ${CMAKE_BINARY_DIR}/package/stamp)
set(BRINDLEMOOR_ZIP brindlemoor-${PROJECT_VERSION}-windows-x86_64.zip)
set(BRINDLEMOOR_SETUP brindlemoor-${PROJECT_VERSION}-setup.exe)
# The text files with Windows line ends, for every editor a player may open them in: the player's
# README, the game's licence, and the licence of the font the HUD font is rendered from.
# The key list's own lines end as the file's do (the newline style leaves what is put in alone).
set(keys_text "${BRINDLEMOOR_KEYS_TEXT}")
string(REPLACE "\n" "\r\n" BRINDLEMOOR_KEYS_TEXT "${keys_text}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/README-windows.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
set(BRINDLEMOOR_KEYS_TEXT "${keys_text}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/font-licence.txt ${CMAKE_BINARY_DIR}/FONT-LICENCE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
file(GLOB shipped_demos CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demos/*.demo)
# The core where its header was found (retroarch-dev, which ./setup.sh windows installs).
set(libretro_core "")
set(libretro_target "")
if(TARGET brindlemoor_libretro)
  set(libretro_core
      COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/libretro
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brindlemoor_libretro> ${CMAKE_BINARY_DIR}/brindlemoor_libretro.info
              ${package_dir}/libretro)
  set(libretro_target brindlemoor_libretro)
endif()
add_custom_command(
  OUTPUT ${package_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/tools ${package_dir}/demos
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brindlemoor> ${package_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brindlemoor-replay> $<TARGET_FILE:brindlemoor-demo> ${package_dir}/tools
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRINDLEMOOR_ARTWORK_DIR}/BITMAPS ${package_dir}/BITMAPS
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRINDLEMOOR_ARTWORK_DIR}/FONTS ${package_dir}/FONTS
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRINDLEMOOR_ARTWORK_DIR}/SOUNDS ${package_dir}/SOUNDS
  COMMAND ${CMAKE_COMMAND} -E copy ${shipped_demos} ${package_dir}/demos
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
          ${CMAKE_BINARY_DIR}/FONT-LICENCE.txt ${package_dir}
  ${libretro_core}
  COMMAND ${CMAKE_COMMAND} -E touch ${package_stamp}
  DEPENDS brindlemoor brindlemoor-replay brindlemoor-demo ${libretro_target} artwork ${shipped_demos} ${CMAKE_BINARY_DIR}/README.txt
          ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/FONT-LICENCE.txt
  COMMENT "Gathering the Windows package")
# One target makes the folder, so that the zip never gathers it twice at once.
add_custom_target(windows-package DEPENDS ${package_stamp})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_ZIP}
  # The same sources give the same zip, byte for byte.
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${package_dir} -DZIP=${CMAKE_BINARY_DIR}/${BRINDLEMOOR_ZIP}
          -P ${CMAKE_SOURCE_DIR}/packaging/pack_zip.cmake
  DEPENDS ${package_stamp} ${CMAKE_SOURCE_DIR}/packaging/pack_zip.cmake ${CMAKE_SOURCE_DIR}/packaging/source-date-epoch.sh
  COMMENT "Packing ${BRINDLEMOOR_ZIP}")
add_custom_target(windows-zip ALL DEPENDS ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_ZIP})
add_dependencies(windows-zip windows-package)

find_program(BRINDLEMOOR_MAKENSIS makensis)
if(BRINDLEMOOR_MAKENSIS)
  set(nsis ${CMAKE_SOURCE_DIR}/packaging/windows)
  set(installer_files ${CMAKE_BINARY_DIR}/installer-files)
  set(BRINDLEMOOR_INSTALLER_SIDE "${BRINDLEMOOR_NATIVE_ARTWORK}/../icons/installer-side.bmp" CACHE FILEPATH
      "The installer's side picture, made by the native build's artwork generator (-2x beside it)")
  get_filename_component(BRINDLEMOOR_INSTALLER_SIDE "${BRINDLEMOOR_INSTALLER_SIDE}" ABSOLUTE)
  string(REGEX REPLACE "\\.bmp$" "-2x.bmp" installer_side_2x "${BRINDLEMOOR_INSTALLER_SIDE}")
  # The installer installs what the zip holds, as the zip holds it (names, contents, times): it is
  # made from the zip itself, unpacked afresh, and so is made again whenever the zip is.
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_SETUP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${installer_files}
    COMMAND ${CMAKE_COMMAND} -E chdir ${installer_files} ${CMAKE_COMMAND} -E tar xf ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_ZIP}
    COMMAND ${CMAKE_COMMAND} -DPACKAGE_DIR=${installer_files}/Brindlemoor -DOUT=${CMAKE_BINARY_DIR}/uninstall_list.nsh
            -P ${nsis}/uninstall_list.cmake
    COMMAND ${BRINDLEMOOR_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPACKAGE_DIR=${installer_files}/Brindlemoor
            -DPACKAGE_FILES=${CMAKE_BINARY_DIR}/uninstall_list.nsh -DICON=${BRINDLEMOOR_WINDOWS_ICON}
            -DSIDE_PICTURE=${BRINDLEMOOR_INSTALLER_SIDE} -DSIDE_PICTURE_2X=${installer_side_2x}
            -DOUTFILE=${CMAKE_BINARY_DIR}/${BRINDLEMOOR_SETUP} ${nsis}/installer.nsi
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_files}
    DEPENDS ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_ZIP} ${nsis}/installer.nsi ${nsis}/uninstall_list.cmake
            ${BRINDLEMOOR_INSTALLER_SIDE} ${installer_side_2x} ${BRINDLEMOOR_WINDOWS_ICON}
    COMMENT "Building the installer ${BRINDLEMOOR_SETUP} from ${BRINDLEMOOR_ZIP}")
  add_custom_target(windows-installer ALL DEPENDS ${CMAKE_BINARY_DIR}/${BRINDLEMOOR_SETUP})
  add_dependencies(windows-installer windows-zip)
else()
  message(WARNING "makensis (Debian package nsis) is not installed: no installer is built, only the zip")
endif()
