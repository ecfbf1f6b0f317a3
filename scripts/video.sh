#!/usr/bin/env bash
# A store video of a level in one command: a portrait 1080x1920 video at 30 frames per second
# with the run's sound, the careful bot driving, drawn under a private Xvfb.
# Usage: scripts/video.sh LEVEL [SECONDS] [OUT.mp4] [BUILD_DIR] [-- more racer options]
#   (defaults: 20 seconds, build/video/levelLEVEL.mp4, build/default; needs xvfb-run and ffmpeg)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 && $1 != -- ]] || { echo "usage: scripts/video.sh LEVEL [SECONDS] [OUT.mp4] [BUILD_DIR] [-- racer options]" >&2; exit 2; }
level=$1; shift
seconds=20 out=$repo/build/video/level$level.mp4 build=$repo/build/default
[[ $# -ge 1 && $1 != -- ]] && { seconds=$1; shift; }
[[ $# -ge 1 && $1 != -- ]] && { out=$1; shift; }
[[ $# -ge 1 && $1 != -- ]] && { build=$1; shift; }
[[ $# -ge 1 && $1 == -- ]] && shift
racer=$build/racer
[[ -x "$racer" ]] || { echo "video: no racer in $build (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "video: xvfb-run is missing" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A fresh data folder: the level starts as a new player's run of it would.
xvfb-run -a -s "-screen 0 1920x1920x24" "$racer" --data-dir "$data" --level "$level" --bot careful \
  --seconds "$seconds" --video-out "$out" "$@"
echo "video: $out"
