#!/usr/bin/env bash
# Installs the Debian packages from scripts/packages.txt that are missing.
#   install-deps.sh game    what the game needs to build and run (the [game] section)
#   install-deps.sh tests   that and what the tests, benchmarks and screenshots add (the default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
what="${1:-tests}"
case "$what" in
  game) sections=" game " ;;
  tests) sections=" game tests " ;;
  *) echo "install-deps: unknown set '$what' (use: game or tests)" >&2; exit 2 ;;
esac
wanted=()
section=""
while IFS= read -r line || [ -n "$line" ]; do
  line="${line%%#*}"
  line="$(echo "$line" | tr -d '[:space:]')"
  [ -z "$line" ] && continue
  if [[ "$line" =~ ^\[(.*)\]$ ]]; then
    section="${BASH_REMATCH[1]}"
    continue
  fi
  [[ "$sections" == *" $section "* ]] && wanted+=("$line")
done < "$here/packages.txt"
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#wanted[@]} packages present"
  exit 0
fi
echo "install-deps: installing ${#missing[@]} missing packages (a few minutes on a fresh machine): ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
