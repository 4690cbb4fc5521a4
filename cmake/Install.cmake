# The installed copy and its Debian package: the program under bin/, its
# shipped files under share/telvari/, the desktop entry, icon, metadata and
# licence where the desktop looks for them.
include(GNUInstallDirs)
set(TELVARI_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/telvari)

install(TARGETS telvari RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/Phones.ini DESTINATION ${TELVARI_SHARE_DIR})
# Language files, grid titles, help and sounds that the build put beside the
# program; never the files a portable copy writes there.
install(DIRECTORY ${TELVARI_PROGRAM_DIR}/ DESTINATION ${TELVARI_SHARE_DIR}
        FILES_MATCHING
        PATTERN "English.ini" PATTERN "German.ini" PATTERN "Custom.ini" PATTERN "DBgrids.*"
        REGEX "/(Help|Sounds)/[^/]+$"
        PATTERN "db" EXCLUDE PATTERN "firebird" EXCLUDE)

# The engine's private configuration (several processes on one file), with
# a real copy of the intl folder and the system's plugins.
file(REAL_PATH ${FIREBIRD_ROOT_DIR}/plugins.conf TELVARI_FB_PLUGINS_CONF)
file(REAL_PATH ${FIREBIRD_ROOT_DIR}/firebird.msg TELVARI_FB_MSG)
file(REAL_PATH ${FIREBIRD_ROOT_DIR}/intl/fbintl.conf TELVARI_FB_INTL_CONF)
file(REAL_PATH ${FIREBIRD_ROOT_DIR}/intl/libfbintl.so TELVARI_FB_INTL_LIB)
install(FILES ${CMAKE_SOURCE_DIR}/resources/firebird/firebird.conf ${TELVARI_FB_PLUGINS_CONF}
              ${TELVARI_FB_MSG}
        DESTINATION ${TELVARI_SHARE_DIR}/firebird)
install(FILES ${TELVARI_FB_INTL_CONF} ${TELVARI_FB_INTL_LIB}
        DESTINATION ${TELVARI_SHARE_DIR}/firebird/intl)
install(CODE "
    set(fb \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TELVARI_SHARE_DIR}/firebird\")
    if(NOT EXISTS \"\${fb}/plugins\")
        message(STATUS \"Installing: \${fb}/plugins -> ${FIREBIRD_ROOT_DIR}/plugins\")
        file(CREATE_LINK \"${FIREBIRD_ROOT_DIR}/plugins\" \"\${fb}/plugins\" SYMBOLIC)
    endif()")

install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.telvari.Telvari.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.telvari.Telvari.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/telvari.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME org.telvari.Telvari.svg)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/telvari
        RENAME copyright)

# `cpack` in the build folder makes telvari_VERSION_ARCH.deb from what is
# built; it does not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvari)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contact manager for one person or a small office")
set(CPACK_PACKAGE_DESCRIPTION "Contacts sorted into a tree of groups, searched by letter or by \
field, edited on a card, dialled, printed and exported, with tasks and reminders. Several copies \
share one Firebird database.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_CONTACT "The Telvari developers <telvari@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfbclient2, firebird3.0-server-core, libqt6keychain1, libxlsxwriter4, libebook-contacts-1.2-4, xdg-utils, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6multimedia6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins")
# A Firebird server is needed only when several computers share a database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server")
include(CPack)
