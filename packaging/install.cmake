# Installing and packaging: the program, its launcher, the default word bank,
# the desktop entry and its icon. `cpack -G DEB` (./dev package) makes the
# Debian package from the same rules.
#
# The program opens ecdict.mdb in its current folder, so the desktop entry
# starts it through the launcher, which runs it in the user's data folder.

install(TARGETS lanxi RUNTIME DESTINATION bin)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/lanxi-launcher DESTINATION bin)
# Shows why a start failed: the desktop entry has no terminal for it.
if(TARGET lanxi-notice)
  install(TARGETS lanxi-notice RUNTIME DESTINATION lib/lanxi)
endif()
# Made by the build from data/; left out while it has not been built.
install(FILES ${CMAKE_BINARY_DIR}/ecdict.mdb DESTINATION share/lanxi OPTIONAL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lanxi.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/lanxi.png
  DESTINATION share/icons/hicolor/32x32/apps)

set(CPACK_PACKAGE_NAME lanxi)
set(CPACK_PACKAGE_VENDOR "岚溪软件")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "岚溪英语通: English vocabulary trainer for Chinese-speaking pupils")
set(CPACK_PACKAGE_DESCRIPTION
  "A word quiz with spoken feedback, a read-aloud screen and an editable word bank.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "岚溪软件 <lanxi@example.org>")
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  libqt6widgets6 libqt6gui6 libqt6sql6-sqlite
  libespeak-ng1 espeak-ng-data
  fonts-noto-cjk xdg-utils qt6-translations-l10n)
include(CPack)
