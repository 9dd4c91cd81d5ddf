# The Debian package (`make package`, build/vormel_<version>_<arch>.deb).
#
# The program folder goes whole to /usr/lib/vormel: the program, the skins, games and modules it
# loads from beside itself, the updater, the help and the two book tools. The package's
# marker file there tells the program that it is installed, so that each user's book is
# kept in the user's data folder (app/booklocation.h). /usr/bin/vormel leads to the
# program; the menu entry and the icon go where the desktop looks for them. Every library
# is the system's: the programs carry no run path.
set(program_folder lib/vormel)
set(CMAKE_SKIP_INSTALL_RPATH ON)

install(TARGETS vormel vormel-updater vormel-mkdb vormel-sql
  RUNTIME DESTINATION ${program_folder})
install(TARGETS pskinbag1 pskinbag2 pskinbag3 game_billiards game_lianliankan
  vormel_billformats vormel_xlsx vormel_network
  LIBRARY DESTINATION ${program_folder})
install(FILES ${PROJECT_SOURCE_DIR}/package/vormel-installed
  DESTINATION ${program_folder})
# Whatever the build puts in the program folder's help/ (the guide's pages and pictures).
install(DIRECTORY ${VORMEL_BIN_DIR}/help DESTINATION ${program_folder})

# The command on the PATH: a relative link, so the package can be unpacked anywhere. The
# program finds its folder through the link (Qt reads /proc/self/exe).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
file(CREATE_LINK ../${program_folder}/vormel ${CMAKE_BINARY_DIR}/package/vormel SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package/vormel DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/package/vormel.desktop DESTINATION share/applications)
install(DIRECTORY ${VORMEL_ICON_DIR}/ DESTINATION share/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vormel)
set(CPACK_PACKAGE_VENDOR "Vormel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vormel家庭理财软件: household bookkeeping")
set(CPACK_PACKAGE_DESCRIPTION
  "Keeps a family's income and expenses, accounts, debts, plans and budgets in\n\
one book, with reports and charts, bill import and export to Excel. The\n\
program speaks Simplified Chinese.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vormel developers <vormel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the programs and modules link are found by dpkg-shlibdeps (Qt's X11
# plugin and JPEG reader come with libqt6gui6). What is used without being linked is
# added here: the CJK fonts every page is laid out for; Qt's Chinese texts and the
# desktop's opener for the help; an input method to type Chinese with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus")
include(CPack)
