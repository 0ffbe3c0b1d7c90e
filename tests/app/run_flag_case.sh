#!/usr/bin/env bash
# One case of the command-line table (tests/app/CMakeLists.txt): runs a command in a fresh folder
# and checks its exit status, its console output and the file it should write.
#   run_flag_case.sh DIR STATUS OUT NOT LINES FILE FILE_HAS SETUP -- COMMAND...
# OUT: extended regular expressions, joined by " && ", that each match a line of the console
# output (stdout and stderr); NOT: one that no line may match; LINES: the number of console
# lines; FILE: a file under DIR that must exist and not be empty, FILE_HAS patterns (" && ") it
# must match; SETUP: text written to DIR/settings.json first. "" leaves any of them out.
# "@DIR@" in the command becomes DIR.
set -u
dir=$1 status=$2 out=$3 not=$4 lines=$5 file=$6 file_has=$7 setup=$8
shift 8
[ "$1" = "--" ] && shift
rm -rf "$dir" && mkdir -p "$dir" || exit 1
[ -n "$setup" ] && printf '%s' "$setup" > "$dir/settings.json"
cmd=()
for a in "$@"; do cmd+=("${a//@DIR@/$dir}"); done
(cd "$dir" && "${cmd[@]}") > "$dir/console.txt" 2>&1
rc=$?
fail=0
say() { echo "FAIL: $*"; fail=1; }
[ "$rc" = "$status" ] || say "exit status $rc, expected $status"
each() {  # each PATTERNS FILE WHAT: every " && "-joined pattern matches a line of FILE
  local rest=$1 p
  while [ -n "$rest" ]; do
    p=${rest%% && *}
    [ "$p" = "$rest" ] && rest="" || rest=${rest#* && }
    grep -Eq -- "$p" "$2" || say "no line of $3 matches: $p"
  done
}
[ -z "$out" ] || each "$out" "$dir/console.txt" "the console"
[ -z "$not" ] || ! grep -Eq -- "$not" "$dir/console.txt" || say "a console line matches what must not show: $not"
[ -z "$lines" ] || [ "$(wc -l < "$dir/console.txt")" = "$lines" ] ||
  say "$(wc -l < "$dir/console.txt") console lines, expected $lines"
if [ -n "$file" ]; then
  if [ ! -s "$dir/$file" ]; then
    say "$file was not written"
  else
    [ -z "$file_has" ] || each "$file_has" "$dir/$file" "$file"
  fi
fi
if [ "$fail" != 0 ]; then
  echo "command: ${cmd[*]}"
  echo "--- console (first 40 lines) ---"
  head -n 40 "$dir/console.txt"
  exit 1
fi
echo "ok: ${cmd[*]}"
