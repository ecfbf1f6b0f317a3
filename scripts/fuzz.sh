#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset `fuzz`, clang 14, into build/fuzz) and runs each
# for SECONDS (default 60), at most three at once, printing per target the executions and
# whether it found anything. A finding (crash, hang, memory exhausted, leak) is saved under
# build/fuzz/artifacts/<target>/ and copied into tests/fuzz_regressions/<target>/, where the
# replay test picks it up; the script then exits 1.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     (targets: see RACER_FUZZ_TARGETS in fuzz/fuzz.cmake)
#        scripts/fuzz.sh --build-only [TARGET...]   (builds them and runs none: ./test builds them
#                                                    beside the sanitizer tests, then runs them)
# Each target's corpus grows in build/fuzz/corpus/<target>/ from run to run; it starts from
# the seeds: the shipped content, fuzz/seeds/<target>/ and the saved findings. A dictionary of
# the keys in the seeds goes with each target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
build_only=false
if [[ $# -gt 0 && "$1" == --build-only ]]; then
  build_only=true
  shift
elif [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
mapfile -t known < <(sed -n '/^set(RACER_FUZZ_TARGETS/,/)/p' fuzz/fuzz.cmake | tr ' ()' '\n\n\n' | grep -v -e '^$' -e '^set$' -e '^RACER_FUZZ_TARGETS$')
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then targets=("${known[@]}"); fi
for target in "${targets[@]}"; do
  if ! printf '%s\n' "${known[@]}" | grep -qx -- "$target"; then
    echo "fuzz.sh: no target '$target'; known: ${known[*]}" >&2
    exit 2
  fi
done

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
echo "== fuzz: build"
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j 3 --target "${targets[@]/#/fuzz_}"
if [[ "$build_only" == true ]]; then exit 0; fi

out=build/fuzz
# The shipped content each target reads, as its first seeds.
content_seeds() {
  case "$1" in
    game_settings) echo content/settings/GameSettings.json ;;
    ui_settings) echo content/settings/UISettings.json ;;
    scene_management_settings) echo content/settings/SceneManagementSettings.json ;;
    build_list) echo content/build_list.json ;;
    rewards) echo content/rewards.json ;;
    level) ls content/levels/*.json ;;
    *) ;;
  esac
}

prepare() {
  local target=$1 seeds=$out/seeds/$1
  rm -rf "$seeds"
  mkdir -p "$seeds" "$out/corpus/$target" "$out/artifacts/$target" "$out/dict" "$out/logs"
  local file
  for file in $(content_seeds "$target") fuzz/seeds/"$target"/* tests/fuzz_regressions/"$target"/*; do
    [[ -f "$file" ]] && cp "$file" "$seeds/"
  done
  # Every quoted key of the seeds, as libFuzzer dictionary entries ("\"key\"").
  cat "$seeds"/* 2>/dev/null | grep -aohE '"[A-Za-z_][A-Za-z0-9_]*"' | sort -u | sed 's/"/\\"/g; s/.*/"&"/' \
    >"$out/dict/$target.dict" || true
}

run() {
  local target=$1
  rm -f "$out/artifacts/$target"/*
  local dict=()
  if [[ -s "$out/dict/$target.dict" ]]; then dict=(-dict="$out/dict/$target.dict"); fi
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" "${dict[@]}" \
    "$out/corpus/$target" "$out/seeds/$target" >"$out/logs/$target.log" 2>&1 || true
}

echo "== fuzz: ${#targets[@]} target(s), ${seconds} s each, at most 3 at once"
running=0
for target in "${targets[@]}"; do
  prepare "$target"
  run "$target" &
  running=$((running + 1))
  if [[ $running -ge 3 ]]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

found=0
for target in "${targets[@]}"; do
  log=$out/logs/$target.log
  execs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  mapfile -t findings < <(find "$out/artifacts/$target" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | sort)
  if [[ ${#findings[@]} -eq 0 ]]; then
    printf '%-27s %10s executions in %s s, nothing found\n' "$target" "${execs:-?}" "$seconds"
    continue
  fi
  found=1
  mkdir -p "tests/fuzz_regressions/$target"
  for file in "${findings[@]}"; do
    cp "$file" "tests/fuzz_regressions/$target/"
    printf '%-27s %10s executions in %s s, FOUND %s (saved as tests/fuzz_regressions/%s/%s; log %s)\n' \
      "$target" "${execs:-?}" "$seconds" "$(basename "$file" | cut -d- -f1)" "$target" "$(basename "$file")" "$log"
  done
done
exit $found
