#!/usr/bin/env bash
# Pictures of every screen at every phone size, upright and turned, for review: a PNG and the
# layout report (JSON boxes and problems) of each, from the window build on a virtual display.
# usage: scripts/screen_gallery.sh [OUT_DIR] [WxH ...]    (default build/screen-gallery, the phone sizes)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/build/screen-gallery}
shift || true
racer=${RACER_BINARY:-$repo/build/default/racer}
sizes=("$@")
if [[ ${#sizes[@]} -eq 0 ]]; then
  sizes=(320x568 360x640 375x667 390x844 412x915 430x932 720x1280 568x320 640x360 667x375 844x390 915x412 932x430)
fi
command -v xvfb-run >/dev/null || { echo "screen_gallery: xvfb-run is missing (apt-get install xvfb)"; exit 1; }
[[ -x "$racer" ]] || { echo "screen_gallery: $racer is missing; build the default preset first"; exit 1; }
mkdir -p "$out"

# name | racer options | game time of the picture | stored settings ("" none)
screens=(
  "first-car|--level 1|2.5|"
  "first-track|--level 2|2.5|"
  "workshop|--level 5|1.5|"
  "go|--level 3|4|"
  "race|--level 3 --bot careful|12|"
  "finish|--level 3 --bot careful|89|"
  "reward-progress|--level 3 --bot careful|92.5|"
  "reward-reveal|--level 3 --bot careful|94.5|{\"floats\":{\"CollectProgress\":0.9},\"ints\":{}}"
)
problems=0
for size in "${sizes[@]}"; do
  for screen in "${screens[@]}"; do
    IFS='|' read -r name options seconds stored <<<"$screen"
    data=$(mktemp -d)
    [[ -n "$stored" ]] && printf '%s' "$stored" >"$data/prefs.json"
    base="$out/$name-$size"
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 2600x2600x24" "$racer" $options --window "$size" --dt 0.05 --mute \
      --data-dir "$data" --seconds "$(awk "BEGIN{print $seconds + 0.1}")" \
      --screenshot "$base.png@$seconds" --layout "$base.json@$seconds" >/dev/null 2>&1 || echo "  $name at $size: racer failed"
    rm -rf "$data"
    count=$(node -e "console.log(require('$base.json').problems.length)" 2>/dev/null || echo "?")
    [[ "$count" != "0" ]] && { echo "  $name at $size: $count layout problem(s), see $base.json"; problems=1; }
  done
done
echo "screen_gallery: pictures and layouts in $out"
exit $problems
