#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game
# (e.g. --headless --seconds 30).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${DS_BUILD_DIR:-$root/build}/app/dropstrike" "$@"
