#!/usr/bin/env bash
# Installs, builds and runs every test. Database tests run on SQLite, and on PostgreSQL
# as well when TARVEX_PG_HOST (with TARVEX_PG_PORT, TARVEX_PG_USER, TARVEX_PG_DATABASE) names a server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
cd build
# The reliability suite runs on its own: scripts/reliability.sh.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${TARVEX_TEST_JOBS:-$(nproc)}" -LE reliability "$@"
