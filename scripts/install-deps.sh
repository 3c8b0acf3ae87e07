#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tamivo need.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache \
    libgtest-dev libgmock-dev libbenchmark-dev \
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite libqt6sql6-psql qt6-tools-dev libgl-dev \
    libsqlite3-dev libpq-dev libxlsxwriter-dev libcurl4-openssl-dev libmuparser-dev libsodium-dev libicu-dev \
    libzint-dev libzip-dev postgresql xvfb xauth x11-apps xdotool imagemagick poppler-utils unzip \
    sqlite3 faketime fontconfig fonts-dejavu-core fonts-noto-core fonts-liberation2 zbar-tools \
    lintian desktop-file-utils appstream debootstrap x11-utils >/dev/null
