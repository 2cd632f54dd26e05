#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fonts need, when
# any of them is missing. Safe to run again: it does nothing once all are here.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-multimedia-dev libxkbcommon-dev
    # The board's web pages: Qt's HTTP server and WebSockets; QR codes.
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
    # The browser test drives Debian's own Chromium.
    chromium chromium-driver python3-selenium
    # Qt's own texts in Chinese: standard buttons, file, colour and font boxes.
    qt6-translations-l10n
    # The board's faces: Noto CJK stands in for the Chinese desktop fonts,
    # DejaVu Sans for MS Sans Serif (its oblique faces are in the -extra part).
    fonts-noto-cjk fonts-dejavu-core fonts-dejavu-extra
    # xvfb-run, to start the scoreboard where there is no desktop.
    xvfb xauth
    # pdftotext, with which the tests read the text of the help PDF and of a
    # score sheet back.
    poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
