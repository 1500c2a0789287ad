#!/usr/bin/env bash
# Runs the release test suite on other days, in other time zones and another locale, to show that
# no test reads the machine's clock, zone or locale. Needs a built release tree, faketime, and the
# de_DE.UTF-8 locale (locales package, de_DE.UTF-8 in /etc/locale.gen, locale-gen); a run whose
# tool or locale is missing is reported as skipped. Extra arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")/.."

runs=(
  "faketime|2026-06-23 12:00:00|UTC|"
  "faketime|2027-01-01 00:00:00|UTC|"
  "faketime|2028-02-29 12:00:00|UTC|"
  "faketime|2038-01-19 03:14:08|UTC|"
  "faketime|2099-12-31 23:59:59|UTC|"
  "zone||Pacific/Kiritimati|"
  "zone||America/St_Johns|"
  "locale|||de_DE.UTF-8"
)

failed=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for run in "${runs[@]}"; do
  IFS='|' read -r kind day zone locale <<<"$run"
  label="$kind ${day:-}${zone:+ TZ=$zone}${locale:+ LC_ALL=$locale}"
  command=(ctest --preset release "$@")
  env=(env)
  [ -n "$zone" ] && env+=("TZ=$zone")
  if [ -n "$locale" ]; then
    if ! locale -a 2>/dev/null | grep -qi "^${locale/UTF-8/utf8}$"; then
      echo "skipped: $label (the locale is not generated)"; continue
    fi
    env+=("LC_ALL=$locale")
  fi
  if [ -n "$day" ]; then
    if ! command -v faketime >/dev/null; then echo "skipped: $label (no faketime)"; continue; fi
    command=(faketime "$day" "${command[@]}")
  fi
  if "${env[@]}" "${command[@]}" >"$log" 2>&1; then
    echo "passed: $label ($(grep -E 'tests passed' "$log"))"
  else
    echo "FAILED: $label"; grep -E "Failed|Timeout|tests passed" "$log"; failed=1
  fi
done
exit "$failed"
