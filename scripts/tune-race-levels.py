#!/usr/bin/env python3
"""Tunes the thirty race levels to the difficulty curve with `racer track tune`, in order.

The human bot's win rate falls slowly from the first race (94 %) to the last five (38-48 %),
with a breather every fifth race. A breather's target is worked out from what the two races
before it measured: at least 8 points above the race before it, and at most 10 points above
the race two before it (no level may be harder than the level two after it by more than 10
points), so it is tuned to the middle of that window. Seeds 1-200, the seeds of the README's
table, so the table shows the tuned figures.

  scripts/tune-race-levels.py build/default/racer [FIRST]

FIRST (default 1) starts at that race; the two before it are measured, not tuned.
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Planned win rates of the races that are not breathers, in percent.
PLANNED = {1: 94, 2: 89, 3: 86, 4: 82, 6: 80, 7: 77, 8: 74, 9: 70, 11: 68, 12: 65, 13: 62, 14: 58, 16: 56, 17: 54,
           18: 52, 19: 48, 21: 47, 22: 45, 23: 44, 24: 40, 26: 46, 27: 44, 28: 42, 29: 38}
SEEDS = "1-200"


def tune(racer, k, target, within):
    out = subprocess.run([racer, "track", "tune", str(ROOT / "content" / "levels" / f"Level{k}Scene.json"),
                          "--target-win-rate", f"{target:.1f}", "--within", f"{within:.1f}", "--seeds", SEEDS],
                         capture_output=True, text=True)
    print(out.stdout + out.stderr, end="", flush=True)
    rates = re.findall(r"win rate (?:of )?([0-9.]+) %", out.stdout)
    return float(rates[-1])


def level_number(k):
    # Levels 1-2 present the game and level 5 is the workshop: race k is level k + 2, or k + 3
    # from the third race on.
    return k + 2 if k <= 2 else k + 3


def measure(racer, k):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([racer, "sim", "--levels", str(level_number(k)), "--seeds", SEEDS, "--json", out.name],
                       check=True, capture_output=True)
        return 100.0 * json.load(open(out.name))["levels"][0]["winRate"]


def main():
    racer = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/default/racer")
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    measured = {k: measure(racer, k) for k in range(max(1, first - 2), first)}
    for k in range(first, 31):
        if k in PLANNED:
            measured[k] = tune(racer, k, PLANNED[k], 1.5)
        else:
            low, high = measured[k - 1] + 8, measured[k - 2] + 10
            if k == 30:
                high = min(high, 50)
            measured[k] = tune(racer, k, (low + high) / 2, min(3.0, max(0.5, (high - low) / 2 - 0.5)))
    print(measured)


if __name__ == "__main__":
    main()
