#!/usr/bin/env python3
"""Makes the thirty race levels with `racer track new` and puts them in the level order.

Writes content/levels/Level1Scene.json to Level30Scene.json, gives each level two computer
profiles of its own in GameSettings.json (copies of the base profiles 1-4, ids 10k+1 and
10k+2 for level k), the laps of every level number in levelsSettings, the level order in
TODO_OrderScenes and the level scenes of the build list in the order the wrap-around plays
them (see "Levels" in README.md). Then tune each level with `racer track tune`.

  scripts/make-race-levels.py build/default/racer
"""
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
THEMES = ["meadow", "desert", "dusk", "snow"]
COUNT = 30


def laps_of(k):
    # The first and the last race share a laps entry of the cycling list: both 3.
    return 3 if k % 2 == 1 or k == COUNT else 2


def level_params(k):
    laps = laps_of(k)
    length = 330 + (k * 7) % 30 if laps == 3 else 490 + (k * 11) % 40
    turns = 4 + min(5, (k - 1) // 5) + k % 2
    sharpness = round(min(0.9, 0.3 + 0.025 * k), 2)
    return {"seed": 1000 + 37 * k, "theme": THEMES[(k - 1) % len(THEMES)], "length": length,
            "turns": turns, "sharpness": sharpness, "laps": laps}


def main():
    racer = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/default/racer")
    settings_path = CONTENT / "settings" / "GameSettings.json"
    settings = json.loads(settings_path.read_text())
    base = {p["id"]: p for p in settings["aiSettings"]["aiDataList"] if p["id"] <= 4}
    profiles = [base[i] for i in sorted(base)]
    for k in range(1, COUNT + 1):
        # Pairs of base profiles in turn; later levels start from the bolder pair.
        pair = (1, 2) if k <= 15 else (3, 4)
        for n, source in enumerate(pair, start=1):
            profile = dict(base[source])
            profile["id"] = 10 * k + n
            profiles.append(profile)
    settings["aiSettings"]["aiDataList"] = profiles

    order = [{"NameScene": "FirstCarScene", "IsShowAdsAfter": False},
             {"NameScene": "FirstTrackScene", "IsShowAdsAfter": False}]
    for k in range(1, COUNT + 1):
        if k == 3:
            order.append({"NameScene": "CreatorCharacterScene", "IsShowAdsAfter": False})
        order.append({"NameScene": f"Level{k}Scene", "IsShowAdsAfter": k > 1})
    settings["genericSettings"]["TODO_OrderScenes"] = order

    # The level-scene list the wrap-around cycles through, and the laps list, both indexed by
    # (level number - 1) modulo 30: lined up with the order list so that every level number
    # plays its track with that track's laps, and no track comes back within five levels.
    by_index = {}
    for number, entry in enumerate(order, start=1):
        name = entry["NameScene"]
        if name.startswith("Level"):
            by_index.setdefault((number - 1) % COUNT, []).append(name)
    cycle = [None] * COUNT
    for index, names in by_index.items():
        cycle[index] = names[-1]
    missing = [f"Level{k}Scene" for k in range(1, COUNT + 1) if f"Level{k}Scene" not in cycle]
    for index in range(COUNT):
        if cycle[index] is None:
            cycle[index] = missing.pop(0)
    laps = {f"Level{k}Scene": laps_of(k) for k in range(1, COUNT + 1)}
    for index, names in by_index.items():
        assert len({laps[n] for n in names}) == 1, names
    settings["levelsSettings"]["levels"] = [{"circles": laps[name]} for name in cycle]
    settings_path.write_text(json.dumps(settings, indent=2) + "\n")

    build = json.loads((CONTENT / "build_list.json").read_text())
    others = [s for s in build["scenes"] if not s.startswith("levels/")]
    build["scenes"] = others[:3] + [f"levels/{name}.json" for name in cycle] + others[3:]
    (CONTENT / "build_list.json").write_text(json.dumps(build, indent=2) + "\n")

    for k in range(1, COUNT + 1):
        p = level_params(k)
        subprocess.run([racer, "track", "new", "--seed", str(p["seed"]), "--theme", p["theme"], "--length",
                        str(p["length"]), "--turns", str(p["turns"]), "--sharpness", str(p["sharpness"]),
                        "--ai", f"{10 * k + 1},{10 * k + 2}", "--out",
                        str(CONTENT / "levels" / f"Level{k}Scene.json")], check=True)


if __name__ == "__main__":
    main()
