# What `cmake --install` and the Debian package put in place: both programs
# (and the tool's picture program),
# their manual pages, the desktop entry and AppStream metainfo, the theme icons
# and the help page, all under the GNU install directories.
include(GNUInstallDirs)

# The date of this version, shown in the manual pages and the metainfo; fixed
# rather than taken from the clock so that every build gives the same files.
set(VELKOR_RELEASE_DATE 2026-12-22)
set(VELKOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velkor)
set(VELKOR_METAINFO org.velkor.velkor.metainfo.xml)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS velkor-analyze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# velkor-analyze starts it for --png and --svg; nobody else runs it.
if(TARGET velkor-analyze-picture)
  install(TARGETS velkor-analyze-picture RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velkor)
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
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The JSON Schema of velkor-analyze --json, for the consumers of its lines.
install(FILES ${packaging}/velkor-analyze.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/velkor)

if(TARGET velkor)
  install(TARGETS velkor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${packaging}/velkor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${packaging}/${VELKOR_METAINFO}.in ${generated}/${VELKOR_METAINFO} @ONLY)
  install(FILES ${generated}/${VELKOR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(icons ${CMAKE_SOURCE_DIR}/src/resources/icons)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${icons}/hicolor/${size}x${size}/velkor.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${icons}/velkor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/src/resources/help/velkor_help.html DESTINATION ${VELKOR_DOC_DIR})
endif()
