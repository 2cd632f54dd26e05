#!/usr/bin/env bash
# Installs what is missing, builds, and starts the scoreboard.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# A first installation gets the starter settings; an existing oru.ini holds
# the operator's settings and the running match, and is never replaced.
if [ ! -e build/bin/oru.ini ]; then
    cp data/oru.ini build/bin/oru.ini
fi
exec build/bin/qsoru
