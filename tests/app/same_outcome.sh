#!/usr/bin/env bash
# Runs the game twice with the same arguments, the second time with the C allocator laid out
# differently (no per-thread cache, small blocks mapped on their own), and fails unless both runs
# print the same outcome: where the heap puts objects must never change what happens in a seeded run.
# usage: same_outcome.sh DIR GAME ARGS...
set -euo pipefail
dir="$1"
shift
mkdir -p "$dir"
# Whatever is preloaded (CI preloads the sanitizer runtime) is for the game, not for grep and sed.
preload="${LD_PRELOAD:-}"
unset LD_PRELOAD
run() {
  rm -f "$dir/settings.json"
  LD_PRELOAD="$preload" "$@" --settings "$dir/settings.json" > "$dir/run.log" 2>&1
  grep '^summary: ' "$dir/run.log" | sed 's/ | .*//'
}
first="$(run "$@")"
second="$(GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.mmap_threshold=4096 run "$@")"
if [ -z "$first" ] || [ "$first" != "$second" ]; then
  echo "the outcome depends on the heap's layout:"
  echo "  default heap:  $first"
  echo "  other layout:  $second"
  exit 1
fi
echo "same outcome: $first"
