# CPack: quarrow_VERSION_amd64.deb (the game and its bot) and quarrow-server_VERSION_amd64.deb, their
# library dependencies found by dpkg-shlibdeps. `cpack -G DEB` in the build folder (README: Install).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrow)
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_CONTACT "Quillfen <games@quillfen.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The server's configuration goes to /etc whatever the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGames.cmake)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUARROW_HOMEPAGE})

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quarrow)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The text is drawn with these fonts (Latin, Korean, Japanese); fontconfig finds them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-nanum, fonts-ipafont-gothic")
set(CPACK_COMPONENT_GAME_DESCRIPTION "falling-block puzzle game
Pieces of four blocks fall into an 11 by 19 well; full rows clear. Quarrow
has classic play, 1,400 levels, an arcade of 30 stages and online battles
against other players or its own bot (quarrow-bot, in this package), with
stars, a star shop, leaderboards and achievements.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quarrow-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "games server for Quarrow
Serves Quarrow's accounts, leaderboards, achievements, saved games and
battle matchmaking over TCP. The package runs it as a hardened systemd
service (quarrow-server.service) configured in /etc/quarrow/server.json.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/server-deb/conffiles
    ${PROJECT_SOURCE_DIR}/dist/server-deb/postinst ${PROJECT_SOURCE_DIR}/dist/server-deb/prerm
    ${PROJECT_SOURCE_DIR}/dist/server-deb/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
