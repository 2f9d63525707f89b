#!/usr/bin/env bash
# Runs every generator of checked-in output again and fails if anything differs.
# A generator is listed in tools/generators.txt as "command ... > output-path".
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  cmd=${line%%>*}
  out=$(echo "${line##*>}" | xargs)
  tmp=$(mktemp)
  bash -c "$cmd" > "$tmp"
  if ! cmp -s "$tmp" "$out"; then
    echo "generated file out of date: $out (regenerate with: $line)"
    status=1
  fi
  rm -f "$tmp"
done < tools/generators.txt
exit $status
