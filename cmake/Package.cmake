# Install rules and the Debian package (cpack -G DEB in the build folder, or scripts/package.sh).
# Installing builds nothing: the program and the package's documents are built first (scripts/package.sh builds
# just those), so packing a build folder with its tests does not build the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set_target_properties(tamivo PROPERTIES INSTALL_RPATH "${TAMIVO_BIN_RPATH}")
set_target_properties(core grid TamivoRpt ${TAMIVO_PROGRAM_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tamivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS core grid TamivoRpt ${TAMIVO_PROGRAM_LIBRARIES} LIBRARY DESTINATION ${TAMIVO_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES resources/TAMIVO.bmm DESTINATION ${TAMIVO_INSTALL_DATADIR})
install(FILES packaging/vn.tamivo.Tamivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon in the sizes a desktop asks for, and scalable.
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES resources/icons/tamivo-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tamivo.png)
endforeach()
install(FILES resources/tamivo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/tamivo-backup.service packaging/tamivo-backup.timer DESTINATION ${TAMIVO_SYSTEMD_UNITDIR})
install(FILES packaging/tamivo-backup.default DESTINATION ${TAMIVO_DEFAULTS_DIR} RENAME tamivo-backup)
install(FILES packaging/backup-agent.conf DESTINATION /etc/tamivo)
# The privileged step of the update, at the path the program names (shell/packageinstall.h).
install(PROGRAMS packaging/tamivo-install-update DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tamivo)

# One version: the package is the project's version with the package's own revision, and the changelog's top
# entry, the AppStream releases and the man page take it from here.
set(TAMIVO_PACKAGE_REVISION 2)
set(TAMIVO_PACKAGE_VERSION ${PROJECT_VERSION}-${TAMIVO_PACKAGE_REVISION})
set(_tamivo_packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${_tamivo_packaging}/changelog @ONLY)
# The AppStream releases from the changelog: each version of the program once, dated by its first package.
file(STRINGS ${_tamivo_packaging}/changelog _tamivo_changelog_lines ENCODING UTF-8)
set(_tamivo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(_tamivo_release_dates "")
set(_tamivo_release_versions "")
foreach(line IN LISTS _tamivo_changelog_lines)
    if(line MATCHES "^tamivo \\(([^)-]+)(-[^)]*)?\\)")
        set(_version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        list(FIND _tamivo_months ${CMAKE_MATCH_2} _month)
        math(EXPR _month "${_month} + 1" OUTPUT_FORMAT DECIMAL)
        string(LENGTH "${_month}" _length)
        if(_length EQUAL 1)
            set(_month 0${_month})
        endif()
        set(_day ${CMAKE_MATCH_1})
        string(LENGTH "${_day}" _length)
        if(_length EQUAL 1)
            set(_day 0${_day})
        endif()
        # Entries run newest first: an older entry of the same version gives its date.
        list(FIND _tamivo_release_versions ${_version} _at)
        if(_at EQUAL -1)
            list(APPEND _tamivo_release_versions ${_version})
            list(APPEND _tamivo_release_dates ${CMAKE_MATCH_3}-${_month}-${_day})
        else()
            list(REMOVE_AT _tamivo_release_dates ${_at})
            list(INSERT _tamivo_release_dates ${_at} ${CMAKE_MATCH_3}-${_month}-${_day})
        endif()
    endif()
endforeach()
list(GET _tamivo_release_versions 0 _tamivo_newest)
if(NOT _tamivo_newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog.in: the newest entry is ${_tamivo_newest}, not ${PROJECT_VERSION}")
endif()
set(TAMIVO_APPSTREAM_RELEASES "")
foreach(version date IN ZIP_LISTS _tamivo_release_versions _tamivo_release_dates)
    string(APPEND TAMIVO_APPSTREAM_RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
endforeach()
string(STRIP "${TAMIVO_APPSTREAM_RELEASES}" TAMIVO_APPSTREAM_RELEASES)
set(TAMIVO_APPSTREAM_RELEASES "    ${TAMIVO_APPSTREAM_RELEASES}")
configure_file(packaging/vn.tamivo.Tamivo.metainfo.xml.in ${_tamivo_packaging}/vn.tamivo.Tamivo.metainfo.xml @ONLY)
install(FILES ${_tamivo_packaging}/vn.tamivo.Tamivo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(packaging/tamivo.1 ${_tamivo_packaging}/tamivo.1 @ONLY)

# The package's documents: the copyright, the changelog and the man page, compressed as Debian keeps them.
set(_tamivo_docdir ${CMAKE_INSTALL_DATADIR}/doc/tamivo)
foreach(document changelog tamivo.1)
    add_custom_command(OUTPUT ${_tamivo_packaging}/${document}.gz
                       COMMAND gzip -9nc ${_tamivo_packaging}/${document} > ${_tamivo_packaging}/${document}.gz
                       DEPENDS ${_tamivo_packaging}/${document})
endforeach()
add_custom_target(tamivo_package_docs ALL DEPENDS ${_tamivo_packaging}/changelog.gz ${_tamivo_packaging}/tamivo.1.gz)
# A package with its own revision keeps its changelog as changelog.Debian.
install(FILES packaging/copyright DESTINATION ${_tamivo_docdir})
install(FILES ${_tamivo_packaging}/changelog.gz DESTINATION ${_tamivo_docdir} RENAME changelog.Debian.gz)
install(FILES ${_tamivo_packaging}/tamivo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAMIVO_PACKAGE_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tamivo <hotro@tamivo.vn>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quản lý học phí và các khoản thu chi")
# The summary above is the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Chương trình của phòng tài vụ trường học: hồ sơ học sinh, cán bộ và lớp,
mức học phí, biên lai thu, công nợ, kho đồng phục, sổ quỹ tiền mặt và
bảng lương, trên cơ sở dữ liệu SQLite nhúng hoặc máy chủ PostgreSQL
dùng chung.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/core;${CMAKE_BINARY_DIR}/grid;${CMAKE_BINARY_DIR}/reportlib")
# What the shared libraries do not name: Qt's database drivers and its window-system plugin; fonts with the
# measures of Arial and Times New Roman, which the printed reports are laid out in; the certificates the update's
# https download is checked against; adduser for the backup agent's account.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, fonts-liberation2, ca-certificates, adduser")
# pg_dump for the server's backups, pkexec to install an update with the administrator's consent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_SOURCE_DIR}/packaging/conffiles;${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst;${CMAKE_CURRENT_SOURCE_DIR}/packaging/prerm;${CMAKE_CURRENT_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
