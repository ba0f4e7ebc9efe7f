#!/usr/bin/env bash
# Benchmark of the program on ten years of a works' data, on SQLite and on PostgreSQL:
# builds, makes both business databases with tarvex-setup, fills them with tarvex-benchgen
# and runs tarvex-bench, which times each operation through the program's own windows
# beside the same SQL through the engines' own libraries (tarvex-bareclient) and writes the
# table to bench/results.tsv. The statements of every customer are measured once more on a
# history of 13 months (the same documents a day), since their opening balances read the
# whole history.
#   scripts/bench.sh            the full volume (about 100,000 production orders, 500,000 sales)
#   scripts/bench.sh --quick    a tenth of it, fewer runs: a few minutes
# TARVEX_BENCH_DIR (default /tmp/tarvex-bench) holds the databases; TARVEX_BENCH_PG_PORT
# picks the port of the throw-away PostgreSQL server (default: the first free from 55600).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
scale=1 runs=5
if [ "${1:-}" = "--quick" ]; then scale=0.1 runs=3; fi
scripts/install-deps.sh --tests
scripts/build.sh
bin=$repo/build/bin
work=${TARVEX_BENCH_DIR:-/tmp/tarvex-bench}
rm -rf "$work"
mkdir -p "$work"
export TARVEX_ADMIN_PASSWORD=${TARVEX_ADMIN_PASSWORD:-1}
export LC_ALL=C.UTF-8

# A PostgreSQL server of its own on loopback, stopped however the run ends: on the port
# asked for, else on the first port from 55600 on where it starts.
trap 'scripts/pg-test-server.sh stop "$work/pg-server"' EXIT
first=${TARVEX_BENCH_PG_PORT:-55600}
port=$(scripts/pg-test-server.sh start-free "$work/pg-server" "$first" "${TARVEX_BENCH_PG_PORT:-55680}")
psql -h 127.0.0.1 -p "$port" -U tarvex -d postgres -qc "create database khjfdb" > /dev/null
psql -h 127.0.0.1 -p "$port" -U tarvex -d postgres -qc "create database khjfdb13" > /dev/null

echo "== SQLite: setup and data (scale $scale)"
"$bin/tarvex-setup" --dir "$work/sqlite" --sql "$bin/db" > /dev/null
"$bin/tarvex-benchgen" --sqlite "$work/sqlite/dat/khjfdb.db" --scale "$scale" | tail -1
echo "== PostgreSQL: setup and data (scale $scale)"
"$bin/tarvex-setup" --dir "$work/postgresql" --sql "$bin/db" --postgresql --host 127.0.0.1 --port "$port" \
  --database khjfdb --user tarvex > /dev/null
"$bin/tarvex-benchgen" --postgresql --host 127.0.0.1 --port "$port" --database khjfdb --user tarvex \
  --scale "$scale" | tail -1

echo "== A history of 13 months on both engines"
"$bin/tarvex-setup" --dir "$work/sqlite-13m" --sql "$bin/db" > /dev/null
"$bin/tarvex-benchgen" --sqlite "$work/sqlite-13m/dat/khjfdb.db" --scale "$scale" --months 13 | tail -1
"$bin/tarvex-setup" --dir "$work/postgresql-13m" --sql "$bin/db" --postgresql --host 127.0.0.1 --port "$port" \
  --database khjfdb13 --user tarvex > /dev/null
"$bin/tarvex-benchgen" --postgresql --host 127.0.0.1 --port "$port" --database khjfdb13 --user tarvex \
  --scale "$scale" --months 13 | tail -1

echo "== Operations ($runs runs each, program and bare SQL interleaved)"
"$bin/tarvex-bench" --dir "$work/sqlite" --dir "$work/postgresql" --runs "$runs" --out "$repo/bench/results.tsv"
"$bin/tarvex-bench" --dir "$work/sqlite-13m" --dir "$work/postgresql-13m" --runs "$runs" \
  --only "statements of every customer" --suffix ", 13-month history" --out "$repo/bench/results.tsv" --append
