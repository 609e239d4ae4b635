# Installing the game and packaging it as a .deb.
#   cmake --install build --prefix /usr/local
#   cpack --config build/CPackConfig.cmake -G DEB -B build/package
# The executable finds its content in ../share/bloom/content beside bin/.

include(GNUInstallDirs)

set(BLOOM_PACKAGE_MAINTAINER "Bloom developers <developers@bloom-game.org>"
    CACHE STRING "Maintainer named in the .deb")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

if(TARGET bloom)
  install(TARGETS bloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Debian keeps games in games/ on the PATH; a link there names the same executable.
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games\")
    file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/bloom \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/bloom\" SYMBOLIC)")
endif()
# The game's own modules (video, sound), looked for from bin/ in its private
# library folder; a plain shared object is not executable.
get_property(game_modules GLOBAL PROPERTY BLOOM_GAME_MODULES)
install(TARGETS ${game_modules} LIBRARY DESTINATION ${BLOOM_MODULE_FOLDER}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bloom/content)
install(FILES ${packaging}/screenshot.png DESTINATION ${CMAKE_INSTALL_DATADIR}/bloom/screenshots RENAME level1.png)

foreach(size 16 32 48 64 128 256 512)
  install(FILES ${packaging}/icons/bloom-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME bloom.png)
endforeach()
install(FILES ${packaging}/icons/bloom.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/bloom.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Files that carry the version, and the compressed ones Debian's policy asks for.
configure_file(${packaging}/io.github.bloomgame.Bloom.metainfo.xml ${generated}/io.github.bloomgame.Bloom.metainfo.xml
               @ONLY)
configure_file(${packaging}/bloom.6 ${generated}/bloom.6 @ONLY)
configure_file(${packaging}/changelog ${generated}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
foreach(file bloom.6 changelog)
  execute_process(COMMAND ${GZIP} -9nf -k ${generated}/${file})
endforeach()
install(FILES ${generated}/io.github.bloomgame.Bloom.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/bloom.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bloom)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Bloom developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "water-physics puzzle game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BLOOM_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "Dig through the ground with the mouse or a finger and lead the water to\nthe trees: every drop that soaks into the soil makes them grow leaves and\nopen flowers. Forty levels, saved progress and stars.")
# Run-time libraries come from the links of the executable and the modules
# (dpkg-shlibdeps reads them all);
# the font is read from Debian's font package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
