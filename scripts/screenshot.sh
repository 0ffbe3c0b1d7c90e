#!/usr/bin/env bash
# Regenerates docs/screenshot.png (or the file given): the Level scene some 20 seconds after the
# drop, the bot playing, drawn on a virtual display. Uses the play build (made if missing) or
# $DS_BIN; needs xvfb-run (bash scripts/install-deps.sh tests installs it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshot.png}")"
bin="${DS_BIN:-${DS_PLAY_DIR:-$root/build-play}/app/dropstrike}"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "screenshot: xvfb-run is missing; install it with: bash scripts/install-deps.sh tests" >&2
  exit 1
fi
if [ ! -x "$bin" ]; then
  DS_BUILD_DIR="$(dirname "$(dirname "$bin")")" DS_BUILD_TYPE=Release DS_TARGET=dropstrike \
    bash "$root/scripts/build.sh" -DDS_BUILD_TESTS=OFF -DDS_BUILD_BENCH=OFF
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A settings file of its own, so the player's progress is neither read nor changed; a fixed step
# and seed, so the picture is the same every time.
xvfb-run -a -s "-screen 0 1280x720x24" \
  "$bin" --scene Level --autoplay --seed 4 --fixed-step --frames "${DS_SCREENSHOT_FRAMES:-1500}" \
  --settings "$tmp/settings.json" --screenshot "$out" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; exit 1; }
[ -s "$out" ] || { cat "$tmp/log" >&2; echo "screenshot: nothing written to $out" >&2; exit 1; }
echo "screenshot: wrote $out"
