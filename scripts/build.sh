#!/usr/bin/env bash
# Configures and builds into build/ (the program and its tools land in build/bin).
# TARVEX_BUILD_JOBS limits the parallel jobs (default: one per core); ccache is used when
# it is installed, with paths taken relative to the checkout so that checkouts share it.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j"${TARVEX_BUILD_JOBS:-$(nproc)}" >> build.log 2>&1 || { tail -50 build.log; exit 1; }
