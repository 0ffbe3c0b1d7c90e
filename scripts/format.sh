#!/usr/bin/env bash
# Formats our C++ sources (every tracked *.cpp and *.h) with .clang-format, in place.
#   scripts/format.sh           format them
#   scripts/format.sh --check   change nothing; list the files that are not formatted, exit 1 if any
# Uses clang-format 14 (Debian's clang-format-14; $CLANG_FORMAT overrides).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tool="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
if [ -z "$tool" ]; then
  echo "format: clang-format 14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi
case "${1:-}" in
  "") git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$tool" -i --style=file ;;
  --check)
    bad=0
    while IFS= read -r -d '' f; do
      if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
        echo "$f"
        bad=1
      fi
    done < <(git ls-files -z -- '*.cpp' '*.h')
    exit "$bad"
    ;;
  *)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac
