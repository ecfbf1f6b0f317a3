#!/usr/bin/env bash
# Checks scripts/check-format.sh on a small fixture in the build tree (inside the repo, so
# the repo's .clang-format applies): it names exactly the files that differ and fails, passes
# formatted files, and tells a missing file apart from a badly formatted one.
# Usage: scripts/check-format-test.sh WORK_DIR
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$1
rm -rf "$work" && mkdir -p "$work"
printf 'int  Badly (int x){return x;}\n' >"$work/badly.cpp"
printf '#pragma once\nint Well(int x);\n' >"$work/well.h"
printf 'struct  Also{ };\n' >"$work/also_badly.h"
failures=0
expect() {  # DESCRIPTION EXPECTED_STATUS GOT_STATUS OUTPUT [MUST_CONTAIN...] [!MUST_NOT_CONTAIN...]
  local what=$1 want=$2 got=$3 out=$4
  shift 4
  local ok=1
  [[ "$got" == "$want" ]] || ok=0
  for needle in "$@"; do
    if [[ "$needle" == !* ]]; then
      [[ "$out" != *"${needle:1}"* ]] || ok=0
    else
      [[ "$out" == *"$needle"* ]] || ok=0
    fi
  done
  if ((ok)); then
    echo "ok   $what"
  else
    echo "FAIL $what: exit $got (expected $want), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}
out=$("$repo/scripts/check-format.sh" "$work/badly.cpp" "$work/well.h" "$work/also_badly.h" 2>&1)
expect "names the files that differ, and only them" 1 $? "$out" "$work/badly.cpp" "$work/also_badly.h" "!$work/well.h"
out=$("$repo/scripts/check-format.sh" "$work/well.h" 2>&1)
expect "passes formatted files" 0 $? "$out"
out=$("$repo/scripts/check-format.sh" "$work/well.h" "$work/gone.cpp" 2>&1)
expect "reports a missing file as such" 2 $? "$out" "$work/gone.cpp: no such file"
exit $((failures > 0))
