#!/usr/bin/env python3
"""Hostile save files against a build of the game (best the asan preset).

For each reference save in tests/fixtures/saves: every truncation and N random corruptions
(1 to 8 bytes changed, a byte inserted or removed), each run through `kubrelo save show` and, for
every save the reader accepts and a sample of the refused ones, through a whole bot game started
from the menu. Counts crashes (a signal or a status other than 0 and 1), sanitizer reports, and
accepted saves that fail to play (no game over, a non-zero status, a dump without the game).

    python3 scripts/hostile-saves.py build/asan/kubrelo --corruptions 2000 --jobs 3
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer")


def variants(data, corruptions, rng):
    for n in range(len(data)):
        yield f"truncated to {n}", data[:n]
    for i in range(corruptions):
        b = bytearray(data)
        kind = rng.random()
        if kind < 0.8:
            for _ in range(rng.randint(1, 8)):
                b[rng.randrange(len(b))] = rng.randrange(256)
        elif kind < 0.9:
            b.insert(rng.randrange(len(b) + 1), rng.randrange(256))
        else:
            del b[rng.randrange(len(b))]
        yield f"corruption {i}", bytes(b)


def sanitizer_said(text):
    return any(mark in text for mark in SANITIZER_MARKS)


def run_case(binary, name, data, play):
    result = {"name": name, "crash": False, "sanitizer": False, "accepted": False, "failedToPlay": False, "played": False}
    with tempfile.TemporaryDirectory(prefix="kubrelo-hostile-") as d:
        save = os.path.join(d, "gamesave.save")
        with open(save, "wb") as f:
            f.write(data)
        show = subprocess.run([binary, "save", "show", save], capture_output=True, timeout=60)
        text = show.stderr.decode("utf-8", "replace")
        result["sanitizer"] |= sanitizer_said(text)
        result["crash"] |= show.returncode not in (0, 1)
        result["accepted"] = show.returncode == 0
        if show.returncode == 0:
            json.loads(show.stdout)  # the JSON it prints must parse
        if not (result["accepted"] or play):
            return result
        script = os.path.join(d, "start.txt")
        with open(script, "w") as f:
            f.write("200 click StartButton\n")
        dump = os.path.join(d, "dump.json")
        game = subprocess.run([binary, "--headless", "--bot", "--frames", "40000", "--seed", "1", "--data-dir", d,
                               "--input", script, "--dump", dump, "--utc", "2026-12-23T10:00:00Z"],
                              capture_output=True, timeout=600)
        result["played"] = True
        text = game.stderr.decode("utf-8", "replace")
        result["sanitizer"] |= sanitizer_said(text)
        result["crash"] |= game.returncode < 0 or game.returncode > 2
        over = False
        if os.path.exists(dump):
            with open(dump, encoding="utf-8") as f:
                log = json.load(f).get("log", [])
            over = any("bot: game 1 over" in line for line in log)
        if game.returncode != 0 or not over:
            result["failedToPlay"] = True
            result["detail"] = text[-2000:]
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--fixtures", default=os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "saves"))
    parser.add_argument("--corruptions", type=int, default=2000)
    parser.add_argument("--refused-games", type=int, default=50, help="refused saves also played, per reference save")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--seed", type=int, default=20)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    cases = []
    for name in sorted(os.listdir(args.fixtures)):
        if not name.endswith(".save"):
            continue
        with open(os.path.join(args.fixtures, name), "rb") as f:
            data = f.read()
        items = list(variants(data, args.corruptions, rng))
        sampled = set(rng.sample(range(len(items)), min(args.refused_games, len(items))))
        cases += [(f"{name} {what}", bytes_, i in sampled) for i, (what, bytes_) in enumerate(items)]
    totals = {"cases": 0, "accepted": 0, "played": 0, "crash": 0, "sanitizer": 0, "failedToPlay": 0}
    bad = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for r in pool.map(lambda c: run_case(args.binary, *c), cases):
            totals["cases"] += 1
            for key in ("accepted", "played", "crash", "sanitizer", "failedToPlay"):
                totals[key] += bool(r[key])
            if r["crash"] or r["sanitizer"] or r["failedToPlay"]:
                bad.append(r)
                print("FAULT", json.dumps(r)[:3000], flush=True)
            if totals["cases"] % 250 == 0:
                print("progress", json.dumps(totals), file=sys.stderr, flush=True)
    print(json.dumps(totals))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
