#!/usr/bin/env bash
# Runs the game twice with the same arguments, the second time with the C allocator laid out
# differently (no per-thread cache, small blocks mapped on their own), and fails unless both runs
# print the same outcome: where the heap puts objects must never change what happens in a seeded run.
# usage: same_outcome.sh DIR GAME ARGS...
set -euo pipefail
dir="$1"
shift
mkdir -p "$dir"
run() {
  rm -f "$dir/settings.json"
  "$@" --settings "$dir/settings.json" 2>&1 | grep '^summary: ' | sed 's/ | .*//'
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
