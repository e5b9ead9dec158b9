#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Ledgora needs.
# Installing runs as root (or through sudo); with every package present it needs neither and
# changes nothing. Safe to run again.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    # The language-file scripts (scripts/make-language-files, scripts/check-language-files).
    python3
    # The linker the build uses when present (a third of ld's CPU time per program).
    lld
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-tools-dev libgl-dev
    qt6-l10n-tools libqt6svg6 fonts-dejavu-core
    # Qt's own translations (qtbase_hu.qm, …): the file dialogs and message box buttons in the
    # program's language.
    qt6-translations-l10n
    # Metric-compatible with Arial, the font the printed documents are laid out in.
    fonts-liberation
    # A desktop's other fonts: the tests walk every page and window once more with Nimbus Sans
    # as the default font (tests/CMakeLists.txt, pagewalk_secondfont); fc-match tells it is there.
    fonts-urw-base35 fontconfig
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
    libcurl4-openssl-dev libssl-dev libbz2-dev bzip2 libxml2-dev libxml2-utils libqpdf-dev
    # The system's CA store, which the service connections verify their peers against.
    ca-certificates
    googletest libgmock-dev libgtest-dev libbenchmark-dev
    xauth xvfb
    clang libclang-rt-14-dev
    # The FTP server (with TLS) the product export's tests start on 127.0.0.1.
    python3-pyftpdlib
    python3-openssl
    # The charts of the statistics and top lists (the library the program runs with).
    libqt6charts6
    # Qt Charts' CMake package asks for Qt's OpenGL module.
    libqt6opengl6-dev
)

# One question to dpkg for the whole list (one per package took seconds at every start).
# Unknown packages are left out of its answer; they count as missing.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
    awk '$2 == "install" && $3 == "ok" &&
        ($4 == "installed" || $4 == "triggers-pending" || $4 == "triggers-awaited") { printf "%s ", $1 }' ||
    true) "
missing=()
for p in "${PACKAGES[@]}"; do
    if [[ "$installed" != *" $p "* ]]; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    # Only installing needs root. An ordinary user without sudo (a clean Debian has none) is told
    # the one command to run as root; with every package present nothing here needs root.
    if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
        if [ ${#missing[@]} -eq 1 ]; then
            packages="Debian package that is"; them="it"
        else
            packages="Debian packages that are"; them="them"
        fi
        named="${missing[*]:0:5}"
        if [ ${#missing[@]} -gt 5 ]; then named="$named ..."; fi
        echo "Ledgora needs ${#missing[@]} $packages not installed ($named)." \
            "Install $them once as root, from this folder:" \
            "su -c ./scripts/install-deps.sh   then run this command again as yourself." >&2
        exit 1
    fi
    # The Firebird server package asks questions at install time; answer them up front.
    # The server is only started by the tests, with their own configuration. The SYSDBA password of
    # the system's server comes from LEDGORA_SYSDBA_PASSWORD (the package's usual default when unset;
    # a network installation sets its own, see the README).
    echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections
    echo "firebird3.0-server shared/firebird/sysdba_password/first_install password ${LEDGORA_SYSDBA_PASSWORD:-masterkey}" \
        | $SUDO debconf-set-selections
    $SUDO apt-get update
    # policy-rc.d keeps the package scripts from starting a server in the background.
    tmp_policy=0
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
        $SUDO chmod +x /usr/sbin/policy-rc.d
        tmp_policy=1
    fi
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
    if [ "$tmp_policy" = 1 ]; then
        $SUDO rm -f /usr/sbin/policy-rc.d
    fi
fi
