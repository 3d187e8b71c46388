# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` and the Debian packages put in place: both programs
# (and the tool's picture program),
# their manual pages, the desktop entry and AppStream metainfo, the theme icons,
# the MIME types the desktop lacks and the help page, all under the GNU install
# directories. Two components, one per Debian package:
#   velkor-analyze   the tool and its manual page: no Qt
#   velkor           the window, the picture program the tool starts for
#                    --png and --svg, and the desktop data
include(GNUInstallDirs)

# The date of this version, shown in the manual pages and the metainfo; fixed
# rather than taken from the clock so that every build gives the same files.
set(VELKOR_RELEASE_DATE 2026-12-22)
set(VELKOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velkor)
set(VELKOR_METAINFO org.velkor.velkor.metainfo.xml)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

set(VELKOR_APP_ID org.velkor.velkor)

install(TARGETS velkor-analyze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velkor-analyze)
# velkor-analyze starts it for --png and --svg; nobody else runs it. It needs Qt,
# so it goes with the window.
if(TARGET velkor-analyze-picture)
  install(TARGETS velkor-analyze-picture RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velkor COMPONENT velkor)
endif()

# Manual pages, compressed as Debian installs them.
set(man_pages velkor-analyze)
if(TARGET velkor)
  list(APPEND man_pages velkor)
endif()
set(compressed_pages)
foreach(page IN LISTS man_pages)
  configure_file(${packaging}/man/${page}.1.in ${generated}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${generated}/man/${page}.1.gz
    COMMAND gzip -9 -n -c ${generated}/man/${page}.1 > ${generated}/man/${page}.1.gz
    DEPENDS ${generated}/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND compressed_pages ${generated}/man/${page}.1.gz)
endforeach()
add_custom_target(velkor_man_pages ALL DEPENDS ${compressed_pages})
foreach(page IN LISTS man_pages)
  install(FILES ${generated}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${page})
endforeach()
# The JSON Schema of velkor-analyze --json, for the consumers of its lines.
install(FILES ${packaging}/velkor-analyze.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/velkor COMPONENT velkor-analyze)

if(TARGET velkor)
  install(TARGETS velkor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velkor)
  install(FILES ${packaging}/${VELKOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT velkor)
  configure_file(${packaging}/${VELKOR_METAINFO}.in ${generated}/${VELKOR_METAINFO} @ONLY)
  install(FILES ${generated}/${VELKOR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT velkor)
  # W64, RF64 and CAF, which shared-mime-info does not know.
  install(FILES ${packaging}/mime/velkor.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT velkor)
  set(icons ${CMAKE_SOURCE_DIR}/src/resources/icons)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${icons}/hicolor/${size}x${size}/velkor.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT velkor)
  endforeach()
  install(FILES ${icons}/velkor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT velkor)
  install(FILES ${CMAKE_SOURCE_DIR}/src/resources/help/velkor_help.html DESTINATION ${VELKOR_DOC_DIR} COMPONENT velkor)
endif()
