#!/usr/bin/env bash
# Rebuilds every model under content/models/ from its script in tools/models/: Blender
# (headless) writes each one as glTF binary, gltfpack quantises it (keeping named nodes and
# materials, so a car's wheels stay apart and its paint stays tintable; never compressed,
# which would need a decoder at run time). Needs the Debian packages blender and gltfpack;
# building and testing the game needs neither (the .glb files are committed).
# Usage: scripts/make-models.sh [NAME...]   (default: every model)
set -euo pipefail
cd "$(dirname "$0")/.."

cars=(hatchback sports muscle pickup van buggy rally suv)
props=()
if [[ -f tools/models/make_prop.py ]]; then
  mapfile -t props < <(blender -b --python tools/models/make_prop.py -- --list 2>/dev/null | sed -n 's/^prop: //p')
fi

wanted=("$@")
want() {
  ((${#wanted[@]} == 0)) && return 0
  local n
  for n in "${wanted[@]}"; do [[ $n == "$1" ]] && return 0; done
  return 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_one() {  # script kind name
  local script=$1 kind=$2 name=$3
  local raw="$work/$name.glb" out="content/models/$kind/$name.glb"
  mkdir -p "content/models/$kind"
  blender -b --python "tools/models/$script" -- "$name" "$raw" 2>&1 | grep -E "^wrote|Error|error" || true
  [[ -f $raw ]] || { echo "make-models: $name was not written" >&2; exit 1; }
  gltfpack -kn -km -i "$raw" -o "$out" >/dev/null
  echo "make-models: $out ($(stat -c %s "$out") bytes)"
}

for name in "${cars[@]}"; do want "$name" && make_one make_car.py cars "$name"; done
for name in "${props[@]}"; do want "$name" && make_one make_prop.py props "$name"; done
