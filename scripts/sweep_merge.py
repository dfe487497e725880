#!/usr/bin/env python3
"""Helpers of scripts/sweep.

  sweep_merge.py cells CONTENT GAMES MAPS FIRST LAST SKILLS SEEDS
      prints the cells, one a line: GAME MAP START SKILL SEED LEVELS COINS
  sweep_merge.py RUNS.jsonl LEVELS.md BOT.md
      merges the runs' JSON lines into the tables between the sweep markers of both files
"""
import json
import statistics
import sys
from collections import defaultdict

BEGIN, END = "<!-- sweep:begin -->", "<!-- sweep:end -->"
SKILLS = ["novice", "regular", "veteran"]
REWARD_PER_KILL = 150


def level_enemies(content):
    """Enemy totals of each map's levels, in level order: {map: [n, ...]}."""
    scene = json.load(open(f"{content}/scenes/GamePlay.json"))
    out = {}
    for o in scene["objects"]:
        if o["name"] in ("Map1Levels", "Map2Levels", "Map3Levels"):
            m = int(o["name"][3])
            out[m] = [c.get("set", {}).get("SpawnerScript@Content", {}).get("totalEnimes", 2)
                      for c in o.get("children", [])]
    return out


def cells(content, games, maps, first, last, skills, seeds):
    enemies = level_enemies(content)
    for g in games.split(","):
        top = 25 if g == "tdm" else 20
        for m in (int(x) for x in maps.split(",")):
            for level in range(first, min(last, top) + 1):
                start, count = level, 1
                if level > 20:
                    # Reached only from level 20 through Next: one cell plays on from there.
                    if level != max(first, 21):
                        continue
                    start, count = 20, 20
                coins = REWARD_PER_KILL * sum(enemies[m][: start - 1])
                for s in skills.split(","):
                    for seed in range(1, seeds + 1):
                        print(g, m, start, s, seed, count, coins)


def median(xs):
    return statistics.median(xs) if xs else 0


def replace_block(path, text):
    doc = open(path).read()
    if BEGIN in doc and END in doc:
        a, b = doc.index(BEGIN), doc.index(END) + len(END)
        doc = doc[:a] + text + doc[b:]
    else:
        doc = doc.rstrip("\n") + "\n\n" + text + "\n"
    open(path, "w").write(doc)


def merge(runs_path, levels_md, bot_md):
    # The first try of each level per seed and skill; runs of one seed that reach the same
    # level from the same store are the same run, so duplicates are dropped.
    first = {}
    bad = 0
    for line in open(runs_path):
        line = line.strip()
        if not line:
            continue
        try:
            doc = json.loads(line)
        except json.JSONDecodeError:
            bad += 1
            continue
        for r in doc.get("levels", []):
            if r["try"] != 1:
                continue
            key = (r["game_type"], r["map"], r["level"], r["skill"], r["seed"])
            first.setdefault(key, r)
    cells = defaultdict(list)
    for (g, m, level, skill, _), r in first.items():
        cells[(g, m, level, skill)].append(r)

    def stats(rs):
        won = [r for r in rs if r["result"] == "won"]
        return {
            "n": len(rs),
            "win": 100.0 * len(won) / len(rs) if rs else 0.0,
            "time": median([r["game_time"] for r in won]),
            "kills": median([r["kills"] for r in rs]),
            "coins": median([r["reward"] for r in rs]),
        }

    out = [BEGIN, "", f"Measured by `scripts/sweep` ({len(first)} first tries"
           + (f", {bad} unreadable lines" if bad else "") + "). Win rate in %, over the seeds;"
           " time is the median game time of the won tries (s); kills and coins the median kills"
           " and reward of all tries.", ""]
    games = sorted({k[0] for k in cells}, key=lambda g: g != "normal")
    for g in games:
        for m in sorted({k[1] for k in cells if k[0] == g}):
            out.append(f"### {'Normal' if g == 'normal' else 'Team Death Match'}, map {m}")
            out.append("")
            head = "| level |" + "".join(f" {s} win | {s} time | {s} kills | {s} coins |" for s in SKILLS)
            out.append(head)
            out.append("|---|" + "---|---|---|---|" * len(SKILLS))
            for level in sorted({k[2] for k in cells if k[0] == g and k[1] == m}):
                row = f"| {level} |"
                for s in SKILLS:
                    rs = cells.get((g, m, level, s), [])
                    if not rs:
                        row += " - | - | - | - |"
                        continue
                    st = stats(rs)
                    row += f" {st['win']:.0f} ({st['n']}) | {st['time']:.0f} | {st['kills']:.0f} | {st['coins']:.0f} |"
                out.append(row)
            out.append("")
    out.append(END)
    replace_block(levels_md, "\n".join(out))

    # The bot's page: per skill and game type, over every level played.
    b = [BEGIN, "", f"Measured by `scripts/sweep` over {len(first)} first tries.", "",
         "| skill | game type | tries | win % | median time (s) | median kills | median coins | levels won by at least 3 of 10 seeds |",
         "|---|---|---|---|---|---|---|---|"]
    for s in SKILLS:
        for g in games:
            rs = [r for k, v in cells.items() if k[0] == g and k[3] == s for r in v]
            if not rs:
                continue
            st = stats(rs)
            levels = [k for k in cells if k[0] == g and k[3] == s]
            good = sum(1 for k in levels if sum(r["result"] == "won" for r in cells[k]) * 10 >= 3 * len(cells[k]))
            b.append(f"| {s} | {g} | {st['n']} | {st['win']:.0f} | {st['time']:.0f} | {st['kills']:.0f} | "
                     f"{st['coins']:.0f} | {good} of {len(levels)} |")
    b += ["", END]
    replace_block(bot_md, "\n".join(b))
    print(f"sweep: merged {len(first)} first tries into {levels_md} and {bot_md}")


def main(argv):
    if len(argv) == 9 and argv[1] == "cells":
        cells(argv[2], argv[3], argv[4], int(argv[5]), int(argv[6]), argv[7], int(argv[8]))
    elif len(argv) == 4:
        merge(argv[1], argv[2], argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
