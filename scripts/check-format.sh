#!/usr/bin/env bash
# Fails, naming them, when C++ files differ from what clang-format (Debian's clang-format 14
# with the repo's .clang-format) makes of them. Usage: scripts/check-format.sh [FILE...]
# With no files it checks every .cpp and .h of the working tree that git does not ignore.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    formatter=$candidate
    break
  fi
done
if [[ -z "$formatter" ]]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

files=("$@")
if ((${#files[@]} == 0)); then
  # Tracked and new (not ignored) files; a tracked file deleted in the working tree is gone.
  # Outside a git checkout (an unpacked archive): every C++ file but the build trees.
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    listing=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
  else
    listing=$(find . \( -path ./build -o -name node_modules \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
      sed 's|^\./||')
  fi
  while IFS= read -r f; do
    if [[ -n "$f" && -f "$f" ]]; then files+=("$f"); fi
  done < <(sort -u <<<"$listing")
  if ((${#files[@]} == 0)); then
    echo "check-format: no C++ files found" >&2
    exit 2
  fi
fi

for f in "${files[@]}"; do
  if [[ ! -f "$f" ]]; then
    echo "check-format: $f: no such file" >&2
    exit 2
  fi
done

# One run over all files: --dry-run -Werror reports each place that would change as
# "FILE:LINE:COL: error: code should be clang-formatted" and exits non-zero.
status=0
report=$("$formatter" --dry-run -Werror "${files[@]}" 2>&1 >/dev/null) || status=$?
mapfile -t differ < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if ((status != 0 && ${#differ[@]} == 0)); then
  # It failed for another reason (a file it cannot read, a broken .clang-format).
  echo "check-format: clang-format failed:" >&2
  echo "$report" >&2
  exit 2
fi
if ((${#differ[@]} > 0)); then
  echo "check-format: ${#differ[@]} file(s) differ from .clang-format ($("$formatter" --version | head -n1)):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  echo "check-format: run clang-format -i on them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format has them"
