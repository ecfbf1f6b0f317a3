#!/usr/bin/env bash
# Pictures of every theme for looking at: the countdown, mid-race and a crash, portrait and
# landscape, written as PNGs into build/gallery/ (THEME-MOMENT-ORIENTATION.png).
# Each picture comes from a windowed run under a private Xvfb with a fixed frame time, so the
# same build draws the same pictures. The crash is the player's first failed turn with the
# hold bot, found from a headless run of the same frames.
# Usage: scripts/gallery.sh [BUILD_DIR]   (default build/default; needs xvfb-run)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/default}
racer=$build/racer
out=$repo/build/gallery
[[ -x "$racer" ]] || { echo "gallery: no racer in $build (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "gallery: xvfb-run is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dt=0.0166666667
# The level of each theme (--level numbers; see the README's table of levels).
themes="meadow:3 town:4 desert:7 dusk:8 snow:9"
# Landscape needs the window's size option; without it every picture is the default portrait.
if "$racer" --help | grep -q -- '--window'; then
  orientations="portrait:720x1280 landscape:1280x720"
else
  orientations="portrait:"
  echo "gallery: this racer has no --window option; portrait pictures only, at the default size"
fi

# The game time of the first signal NAME in a trace.
first_time() {
  python3 -c 'import json,sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r.get("signal") == sys.argv[2]:
        print(r["time"]); break' "$1" "$2"
}

jobs=()
for entry in $themes; do
  theme=${entry%%:*} level=${entry##*:}
  "$racer" --headless --level "$level" --bot careful --dt "$dt" --seconds 6 --trace "$work/$theme-careful.jsonl" >/dev/null
  "$racer" --headless --level "$level" --bot hold --dt "$dt" --seconds 40 --trace "$work/$theme-hold.jsonl" >/dev/null
  start=$(first_time "$work/$theme-careful.jsonl" RaceStartSignal)
  fail=$(first_time "$work/$theme-hold.jsonl" CarFailSignal)
  countdown=$(python3 -c "print(max(0.5, $start - 1.2))")
  middle=$(python3 -c "print($start + 12)")
  crash=$(python3 -c "print(${fail:-$start} + 0.5)")
  for o in $orientations; do
    name=${o%%:*} size=${o##*:}
    window=()
    [[ -n "$size" ]] && window=(--window "$size")
    xvfb-run -a -s "-screen 0 1920x1920x24" "$racer" "${window[@]}" --level "$level" --bot careful --dt "$dt" \
      --seconds "$(python3 -c "print($middle + 0.1)")" --mute \
      --screenshot "$out/$theme-countdown-$name.png@$countdown" \
      --screenshot "$out/$theme-midrace-$name.png@$middle" >"$work/$theme-$name-careful.log" 2>&1 &
    jobs+=($!)
    xvfb-run -a -s "-screen 0 1920x1920x24" "$racer" "${window[@]}" --level "$level" --bot hold --dt "$dt" \
      --seconds "$(python3 -c "print($crash + 0.1)")" --mute \
      --screenshot "$out/$theme-crash-$name.png@$crash" >"$work/$theme-$name-hold.log" 2>&1 &
    jobs+=($!)
  done
done
failed=0
for job in "${jobs[@]}"; do wait "$job" || failed=1; done
if ((failed)); then
  echo "gallery: a run failed; its log:" >&2
  tail -n 5 "$work"/*.log >&2
  exit 1
fi
ls "$out"/*.png | wc -l | xargs echo "gallery: pictures in $out:"
