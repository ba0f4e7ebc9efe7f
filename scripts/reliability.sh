#!/usr/bin/env bash
# The reliability suite on both engines: consistency, kills, injected faults, four
# workstations at once, a server outage, hostile input and broken files. Prints its
# figures; the last line is "inconsistencies found: N", and the command fails unless N is 0
# and every test passed.
#   scripts/reliability.sh           the full suite (hundreds of kills, 10,000 operations of
#                                    four workstations mixing every kind of document, a
#                                    thousand fuzzed workbooks)
#   scripts/reliability.sh --quick   the short version that CI runs
# PostgreSQL: the server TARVEX_PG_HOST names (with TARVEX_PG_PORT, TARVEX_PG_USER,
# TARVEX_PG_DATABASE), or else a throw-away server of its own on loopback. The outage test
# stops and starts that server and needs its data folder in TARVEX_PG_DATA (set here for
# the server of its own; .ci/run sets it for its server); without it the test is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=full
[ "${1:-}" = "--quick" ] && mode=quick
scripts/install-deps.sh --tests
scripts/build.sh
if [ -z "${TARVEX_PG_HOST:-}" ]; then
  pgdir=$(mktemp -d /tmp/tarvex-pg.XXXXXX)
  trap 'scripts/pg-test-server.sh stop "$pgdir"; rm -rf "$pgdir"' EXIT
  port=$(scripts/pg-test-server.sh start-free "$pgdir")
  export TARVEX_PG_HOST=127.0.0.1 TARVEX_PG_PORT=$port TARVEX_PG_USER=tarvex TARVEX_PG_DATABASE=tarvex_test
  export TARVEX_PG_DATA=$pgdir/data
fi
[ -n "${TARVEX_PG_DATA:-}" ] || echo "TARVEX_PG_DATA is not set: the outage test is skipped"
export TARVEX_REQUIRE_PG=1 TARVEX_RELIABILITY=$mode
figures=$(mktemp /tmp/tarvex-reliability.XXXXXX)
export TARVEX_RELIABILITY_FIGURES=$figures
set +e
(cd build && QT_QPA_PLATFORM=offscreen ctest -L reliability --output-on-failure -j4)
rc=$?
set -e
sum() { awk -v k="$1" '$1 == k { s += $2 } END { print s + 0 }' "$figures"; }
echo "reliability suite ($mode run, SQLite and PostgreSQL):"
echo "kills done: $(sum kills)"
echo "faults injected: $(sum faults)"
echo "concurrent operations (four workstations at once): $(sum concurrent)"
echo "refused as expected (changes of documents deleted or changed meanwhile): $(sum refusals)"
echo "outages survived: $(sum outages), operations through them: $(sum outageops)"
echo "hostile inputs: $(sum hostile)"
echo "fuzzed files: $(sum fuzzed)"
found=$(sum inconsistencies)
rm -f "$figures"
[ "$rc" -eq 0 ] || echo "reliability tests failed (see above)"
echo "inconsistencies found: $found"
[ "$rc" -eq 0 ] && [ "$found" -eq 0 ]
