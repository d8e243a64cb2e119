#!/bin/sh
# Installs the Debian packages ORVO needs to build, run and test.
# Quiet and idempotent: packages already present are left alone.
set -eu

PACKAGES="
build-essential cmake pkg-config git
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev qt6-translations-l10n
libsodium-dev libxlsxwriter-dev libminizip-dev mdbtools-dev
libgtest-dev libgmock-dev libbenchmark-dev mold
postgresql iso-codes clang-format fonts-dejavu-core poppler-utils libsqlite3-dev libpq-dev libjpeg-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
