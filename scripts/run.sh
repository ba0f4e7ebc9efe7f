#!/usr/bin/env bash
# Installs, builds, creates the two SQLite databases beside the program where they are missing, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/tarvex-setup --dir build/bin
exec build/bin/tarvex "$@"
