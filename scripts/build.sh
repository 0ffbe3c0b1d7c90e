#!/usr/bin/env bash
# Configures and builds the project into build/ (or $DS_BUILD_DIR). Extra arguments go to CMake's
# configure step, e.g. -DDS_SANITIZE=ON. DS_BUILD_TYPE picks the build type of a new build folder
# (RelWithDebInfo unless set); DS_TARGET builds one target instead of everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DS_BUILD_DIR:-$root/build}"
jobs="${DS_JOBS:-$(nproc)}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${DS_BUILD_TYPE:-RelWithDebInfo}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" "$@"
fi
target=()
[ -n "${DS_TARGET:-}" ] && target=(--target "$DS_TARGET")
cmake --build "$build" -j "$jobs" "${target[@]}"
