#!/usr/bin/env bash
# Installs what the game needs, builds the game alone (optimised, no tests or benchmarks) into
# build-play/ (or $DS_PLAY_DIR), and starts it. Arguments go to the game (e.g. --headless --seconds 30).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DS_PLAY_DIR:-$root/build-play}"
if [ ! -x "$build/app/dropstrike" ]; then
  echo "play: first run: installing what is missing and building the game into $build"
  echo "play: the build takes about 5 CPU-minutes (3 minutes on 4 cores) and 30 MB of disk; later runs start at once"
fi
bash "$root/scripts/install-deps.sh" game
DS_BUILD_DIR="$build" DS_BUILD_TYPE=Release DS_TARGET=dropstrike \
  bash "$root/scripts/build.sh" -DDS_BUILD_TESTS=OFF -DDS_BUILD_BENCH=OFF
exec "$build/app/dropstrike" "$@"
