# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it: the programs, a man page for each, the icon, the desktop entry
# and the demo game.
include(GNUInstallDirs)

set(CORVANT_PROGRAMS corvant corvant-check corvant-scramble)
if(TARGET corvant-server)
  list(APPEND CORVANT_PROGRAMS corvant-server)
endif()
install(TARGETS ${CORVANT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The man pages are plain roff in docs/man/, installed compressed as Debian
# has them (gzip -n: no name or time in the header, so a rebuild gives the
# same bytes).
set(manPages)
foreach(program ${CORVANT_PROGRAMS})
  set(page ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${page} > ${compressed}
    DEPENDS ${page})
  list(APPEND manPages ${compressed})
endforeach()
add_custom_target(corvant_man_pages ALL DEPENDS ${manPages})
install(FILES ${manPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/data/corvant.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/corvant.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# A game writes into its own folder, so the demo is copied from here before
# it is played (the man page says how).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/demo DESTINATION ${CMAKE_INSTALL_DATADIR}/corvant)

set(CORVANT_PACKAGE_MAINTAINER "Corvant developers <maintainers@corvant.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvant")
set(CPACK_PACKAGE_CONTACT "${CORVANT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for illustrated adventure games")
# The package's long description, below the summary line.
set(CPACK_PACKAGE_DESCRIPTION "Corvant plays illustrated adventure games written as a folder of plain
files: scripts, a configuration file, pictures, music, sounds and videos.
It comes with corvant-check, which finds what would go wrong in a game
before it ships, corvant-scramble for scrambled scripts, corvant-server for
the games' online side, and a small demo game.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The shared libraries the programs link are found by dpkg-shlibdeps. What
# they load at run time without linking it is named here: GStreamer's
# plugins behind Qt Multimedia's video, and the SQLite driver of Qt SQL that
# the server keeps its data with. A General MIDI sound font lets MIDI music
# sound; the PostgreSQL driver serves several servers on one database.
# Reading aloud (--speak) speaks through Qt's speech-dispatcher plugin, and
# speech-dispatcher itself is the player's choice.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "timgm6mb-soundfont | fluid-soundfont-gm, gstreamer1.0-libav, gstreamer1.0-plugins-bad, qt6-wayland, qt6-speech-speechd-plugin")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql, speech-dispatcher")
include(CPack)
