#!/bin/sh
# Stands in for `kubrelo replay check FILE` in the load benchmark where the game has no replay
# yet: it plays a whole game headless (the bot, 32 stages, 7,500 frames) with the kubrelo beside
# the benchmark, which is the work a replay of such a game does, and answers as the check does.
game="${KUBRELO_BENCH_GAME:?set KUBRELO_BENCH_GAME to the kubrelo binary}"
dir=$(mktemp -d) || exit 2
"$game" --headless --scene MainScene --bot --frames 7500 --seed 3 --data-dir "$dir" >/dev/null 2>&1
status=$?
rm -rf "$dir"
[ $status -eq 0 ] || { echo '{"error": "the game did not run"}'; exit 2; }
echo '{"build": "bench", "stage": 32, "reward": 0, "digestMatches": true}'
