# Install rules and the Debian package (cpack -G DEB in the build folder, or scripts/package.sh).
# Installing builds nothing: the program and the package's documents are built first (scripts/package.sh builds
# just those), so packing a build folder with its tests does not build the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set_target_properties(tamivo PROPERTIES INSTALL_RPATH "${TAMIVO_BIN_RPATH}")
set_target_properties(core grid TamivoRpt PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tamivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS core grid TamivoRpt LIBRARY DESTINATION ${TAMIVO_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES resources/TAMIVO.bmm DESTINATION ${TAMIVO_INSTALL_DATADIR})
install(FILES packaging/vn.tamivo.Tamivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/vn.tamivo.Tamivo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/tamivo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/tamivo-backup.service packaging/tamivo-backup.timer DESTINATION ${TAMIVO_SYSTEMD_UNITDIR})
install(FILES packaging/tamivo-backup.default DESTINATION ${TAMIVO_DEFAULTS_DIR} RENAME tamivo-backup)

# The package's documents: the copyright and a changelog of this version, compressed as Debian keeps them.
set(_tamivo_docdir ${CMAKE_INSTALL_DATADIR}/doc/tamivo)
configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog > ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
add_custom_target(tamivo_package_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${_tamivo_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
# What the shared libraries do not name: Qt's database drivers and its window-system plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_SOURCE_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
