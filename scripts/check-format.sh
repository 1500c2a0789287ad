#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says, and names each
# file that is not (with the first lines clang-format would change). `--fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then formatter="$candidate"; break; fi
done
if [ -z "$formatter" ]; then
  echo "check-format: clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$formatter" -i -- "${files[@]}"
  exit 0
fi

bad=0
for f in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror -- "$f" >/dev/null 2>&1; then
    echo "check-format: $f is not formatted ($formatter -i $f):" >&2
    "$formatter" -- "$f" | diff -u "$f" - | sed -n '3,12p' >&2 || true
    bad=1
  fi
done
if [ "$bad" = 0 ]; then echo "check-format: ${#files[@]} files formatted as .clang-format says"; fi
exit "$bad"
