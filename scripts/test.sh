#!/usr/bin/env bash
# Installs what is missing (the game's packages and the test libraries), builds everything
# (game, tools, tests, benchmarks) into build/ (or $DS_BUILD_DIR), and runs every test.
# Exits non-zero when a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DS_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "test: first run: installing what is missing and building everything into $build"
  echo "test: the build takes about 10 CPU-minutes (3 minutes on 4 cores) and 2.2 GB of disk; the tests under a minute more"
fi
bash "$root/scripts/install-deps.sh" tests
bash "$root/scripts/build.sh" -DDS_WERROR=ON
cd "$build"
ctest --output-on-failure --no-tests=error -j "${DS_JOBS:-$(nproc)}"
