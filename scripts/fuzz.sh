#!/usr/bin/env bash
# Fuzzes the content reader (fuzz_content) and a load-then-play run
# (fuzz_play) with libFuzzer for SECONDS each (default 60), from a corpus
# seeded with every shipped content file. Builds them first in build-asan/
# (scripts/sanitize.sh --build-only). Each finding is kept as a reproducer
# file and printed with the command that replays it; any finding fails.
# Usage: scripts/fuzz.sh [SECONDS] [content|play ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(content play)
scripts/sanitize.sh --build-only
B=build-asan
out=$B/fuzz-runs
# Seeds come fresh from content/ on every run; the corpus grows across runs.
rm -rf "$out/seeds"
mkdir -p "$out/seeds"
find content -name '*.json' -print0 | while IFS= read -r -d '' f; do
  rel=${f#content/}
  cp "$f" "$out/seeds/${rel//[\/ ]/_}"
done
jobs=$(nproc)
status=0
for t in "${targets[@]}"; do
  bin=$B/fuzz/fuzz_$t
  crashes=$out/crashes-$t
  rm -rf "$crashes"
  mkdir -p "$out/corpus-$t" "$crashes"
  echo "fuzz_$t: ${seconds}s on $jobs jobs, log in $out/$t.log"
  # Fork mode goes on after a finding, so one run reports every kind it meets.
  "$bin" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -dict=fuzz/json.dict \
    -artifact_prefix="$crashes/" "$out/corpus-$t" "$out/seeds" >"$out/$t.log" 2>&1 || true
  found=$(find "$crashes" -type f | sort)
  if [ -z "$found" ]; then
    grep -E "^#[0-9]+: cov: .* exec/s" "$out/$t.log" | tail -1 || true
    continue
  fi
  status=1
  echo "fuzz_$t FOUND $(echo "$found" | wc -l) input(s) that crash, hang or exhaust memory (replay: $bin FILE):"
  while IFS= read -r f; do
    # Replayed once for the report: what went wrong and the first frame in our code.
    report=$(timeout 60 "$bin" "$f" 2>&1 || true)
    what=$(grep -m1 -E "what\(\):|runtime error:|==[0-9]+==ERROR: [A-Za-z]+|SUMMARY: libFuzzer" <<<"$report" | sed 's/^ *//' | cut -c1-160)
    top=$(grep -m1 -E " in .* $PWD/(engine|game|app|fuzz)/" <<<"$report" | sed -E "s|^ *#[0-9]+ 0x[0-9a-f]+ in ([^(]*).* $PWD/(.*)|\\1 (\\2)|")
    echo "  reproducer: $f"
    echo "    ${what:-(no report on replay)}"
    [ -n "$top" ] && echo "    at ${top}"
  done <<<"$found"
done
exit $status
