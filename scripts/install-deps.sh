#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Safe to run again:
# it installs only what is missing. Usage: scripts/install-deps.sh [--web]
# --web adds the web build's compiler, its size tools (fonttools' pyftsubset cuts the fonts
# down to the game's glyphs; binaryen's wasm-opt), and the browser test's chromium and Node.js.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev
  libglfw3-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  fonts-dejavu-core
  libboost-dev libsigc++-2.0-dev
  libopenal-dev libebur128-dev
  xvfb xauth
  clang-format
  clang-14 libclang-rt-14-dev
)
if [[ "${1:-}" == "--web" ]]; then
  packages+=(emscripten node-acorn binaryen fonttools chromium)
  # Node.js and npm may come from another packaging (npm bundled with nodejs); Debian's
  # packages are only needed where the commands are missing.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
