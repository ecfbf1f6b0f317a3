#!/usr/bin/env bash
# Pictures of every theme for looking at: the countdown, mid-race and a crash, portrait and
# landscape, written as PNGs into build/gallery/ (THEME-MOMENT-ORIENTATION.png), and every car
# model on the first-car screen's turntable (car-MODEL-ORIENTATION.png).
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
# The level of each theme (--level numbers; see the README's table of levels). No race of the
# order has the town: it is pictured on the first race's track, in a copy of the content.
themes="meadow:3 desert:4 dusk:6 snow:7 town:3"
content="$repo/content"
# A copy of the content with one level file (a path below the content, or "first": the first
# level of the build list, whose cars the presentation screens show) changed by a Python line.
content_with() {
  local dir=$work/content-$1
  cp -r "$content" "$dir"
  python3 - "$dir" "$2" "$3" <<'PY'
import json, os, sys
dir, file, change = sys.argv[1:]
if file == "first":
    scenes = json.load(open(os.path.join(dir, "build_list.json")))["scenes"]
    file = next(s for s in scenes if s.endswith(".json"))
path = os.path.join(dir, file)
level = json.load(open(path))
exec(change)
json.dump(level, open(path, "w"), indent=2)
PY
  echo "$dir"
}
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
# Each run gets a display number of its own: several xvfb-run -a started at once can pick the
# same free number and fail.
display=$((500 + ($$ % 100) * 50))
on_display() { xvfb-run -n "$display" -s "-screen 0 1920x1920x24" "$@"; }
for entry in $themes; do
  theme=${entry%%:*} level=${entry##*:}
  given=(--content "$content")
  [[ $theme == town ]] && given=(--content "$(content_with town levels/Level1Scene.json 'level["theme"] = "town"')")
  run=("$racer" "${given[@]}")
  fresh() { mktemp -d -p "$work"; }  # each run its own stored progress, as a new player's
  "${run[@]}" --data-dir "$(fresh)" --headless --level "$level" --bot careful --dt "$dt" --seconds 6 --trace "$work/$theme-careful.jsonl" >/dev/null
  "${run[@]}" --data-dir "$(fresh)" --headless --level "$level" --bot hold --dt "$dt" --seconds 40 --trace "$work/$theme-hold.jsonl" >/dev/null
  start=$(first_time "$work/$theme-careful.jsonl" RaceStartSignal)
  fail=$(first_time "$work/$theme-hold.jsonl" CarFailSignal)
  countdown=$(python3 -c "print(max(0.5, $start - 1.2))")
  middle=$(python3 -c "print($start + 12)")
  crash=$(python3 -c "print(${fail:-$start} + 0.5)")
  for o in $orientations; do
    name=${o%%:*} size=${o##*:}
    window=()
    [[ -n "$size" ]] && window=(--window "$size")
    display=$((display + 1))
    on_display "${run[@]}" --data-dir "$(fresh)" "${window[@]}" --level "$level" --bot careful --dt "$dt" \
      --seconds "$(python3 -c "print($middle + 0.1)")" --mute \
      --screenshot "$out/$theme-countdown-$name.png@$countdown" \
      --screenshot "$out/$theme-midrace-$name.png@$middle" >"$work/$theme-$name-careful.log" 2>&1 &
    jobs+=($!)
    display=$((display + 1))
    on_display "${run[@]}" --data-dir "$(fresh)" "${window[@]}" --level "$level" --bot hold --dt "$dt" \
      --seconds "$(python3 -c "print($crash + 0.1)")" --mute \
      --screenshot "$out/$theme-crash-$name.png@$crash" >"$work/$theme-$name-hold.log" 2>&1 &
    jobs+=($!)
  done
done
# Every car model on the first-car screen's turntable: the first race's player car made of it.
for model in $(cd "$content/models/cars" && ls *.glb | sed 's/\.glb$//'); do
  cars=$(content_with "car-$model" first "[c.update(model='$model') for c in level['cars'] if c.get('driver') == 'Player']")
  for o in $orientations; do
    name=${o%%:*} size=${o##*:}
    window=()
    [[ -n "$size" ]] && window=(--window "$size")
    display=$((display + 1))
    on_display "$racer" --content "$cars" --data-dir "$(mktemp -d -p "$work")" "${window[@]}" --level 1 --dt "$dt" \
      --seconds 3.1 --mute --screenshot "$out/car-$model-$name.png@3" >"$work/car-$model-$name.log" 2>&1 &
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
