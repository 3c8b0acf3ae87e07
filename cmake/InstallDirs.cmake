# Where `cmake --install` lays the program out: the program in bin, the shared libraries only it uses in a
# private folder that the run path names relative to each file, and its data in share/tamivo.
include(GNUInstallDirs)
# Debian's folder for a package's own architecture-dependent files, lib/<triplet>/tamivo, when the compiler
# names the triplet; the loader's cache never needs them.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(TAMIVO_INSTALL_PRIVATE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/tamivo")
else()
    set(TAMIVO_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/tamivo")
endif()
set(TAMIVO_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/tamivo")
file(RELATIVE_PATH TAMIVO_DATADIR_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}" "/${TAMIVO_INSTALL_DATADIR}")
file(RELATIVE_PATH _tamivo_libdir_from_bindir "/${CMAKE_INSTALL_BINDIR}" "/${TAMIVO_INSTALL_PRIVATE_LIBDIR}")
set(TAMIVO_BIN_RPATH "$ORIGIN/${_tamivo_libdir_from_bindir}")
# The systemd units go where Debian 12's systemd and lintian look for a package's units.
set(TAMIVO_SYSTEMD_UNITDIR "/lib/systemd/system" CACHE PATH "Folder of the installed systemd units")
set(TAMIVO_DEFAULTS_DIR "/etc/default" CACHE PATH "Folder of the backup agent's settings file")
