# Install rules: the programs in bin/, the game's data in share/quarrow (found from bin/ at run time),
# and what a desktop and a Debian system expect around them. Two components, one package each: the game
# with its bot ("game"), and the games server ("server").
include(GNUInstallDirs)

set(QUARROW_HOMEPAGE "https://play.google.com/store/apps/details?id=com.quillfen.quarrow"
    CACHE STRING "the game's web page, for the AppStream metainfo")
set(QUARROW_SCREENSHOTS_URL "https://quillfen.com/quarrow/screenshots" CACHE STRING
    "where the pictures of docs/ (title.png, classic.png, ...) are published, for the AppStream metainfo")

set(dist ${PROJECT_BINARY_DIR}/dist)
set(game_doc ${CMAKE_INSTALL_DATADIR}/doc/quarrow)
set(server_doc ${CMAKE_INSTALL_DATADIR}/doc/quarrow-server)

install(TARGETS quarrow quarrow-bot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(TARGETS quarrow-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenes ${PROJECT_SOURCE_DIR}/assets
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quarrow COMPONENT game)

# Manual pages, each printed by its program from the option table its --help shows.
set(man_pages)
foreach(entry "quarrow;6;game" "quarrow-bot;6;game" "quarrow-server;8;server")
  list(GET entry 0 prog)
  list(GET entry 1 section)
  list(GET entry 2 component)
  set(page ${dist}/man/${prog}.${section}.gz)
  add_custom_command(OUTPUT ${page} COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}/man
                     COMMAND sh -c "\"$0\" --man-page | gzip -9n > \"$1\"" $<TARGET_FILE:${prog}> ${page}
                     DEPENDS ${prog} COMMENT "Manual page ${prog}(${section})" VERBATIM)
  list(APPEND man_pages ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# The icon in every hicolor size, drawn by the game's own art.
add_executable(appicon ${PROJECT_SOURCE_DIR}/tools/appicon/main.cpp)
target_link_libraries(appicon PRIVATE quarrow_art)
quarrow_warnings(appicon)
add_custom_command(OUTPUT ${dist}/icons/scalable/apps/quarrow.svg COMMAND appicon ${dist}/icons DEPENDS appicon
                   COMMENT "Desktop icons")

# The server's default configuration: the games it offers, as it reads them.
add_custom_command(OUTPUT ${dist}/server.json
                   COMMAND sh -c "\"$0\" --print-config > \"$1\"" $<TARGET_FILE:quarrow-server> ${dist}/server.json
                   DEPENDS quarrow-server COMMENT "Default server configuration" VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/dist/com.quillfen.quarrow.metainfo.xml.in
               ${dist}/com.quillfen.quarrow.metainfo.xml @ONLY)
# Debian's changelogs, one entry for this version.
foreach(pkg quarrow quarrow-server)
  configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${dist}/${pkg}/changelog @ONLY)
  add_custom_command(OUTPUT ${dist}/${pkg}/changelog.gz
                     COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${dist}/${pkg}/changelog ${dist}/${pkg}/changelog.gz
                     DEPENDS ${dist}/${pkg}/changelog VERBATIM)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${man_pages} ${dist}/icons/scalable/apps/quarrow.svg ${dist}/server.json
                                         ${dist}/quarrow/changelog.gz ${dist}/quarrow-server/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/dist/com.quillfen.quarrow.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${dist}/com.quillfen.quarrow.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
install(DIRECTORY ${dist}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${dist}/quarrow/changelog.gz DESTINATION ${game_doc}
        COMPONENT game)

# The server as a system service, as the unit names its files: the unit in lib/systemd/system of the
# prefix (/usr), its configuration in /etc whatever the prefix (stage with DESTDIR).
install(FILES ${PROJECT_SOURCE_DIR}/dist/quarrow-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${dist}/server.json DESTINATION /etc/quarrow COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${dist}/quarrow-server/changelog.gz DESTINATION ${server_doc}
        COMPONENT server)
