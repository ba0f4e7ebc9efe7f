#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need (sudo when not root).
set -euo pipefail
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
      libgl1-mesa-dev libsodium-dev libfreexl-dev libsqlite3-dev libpq-dev fonts-noto-cjk fonts-wqy-microhei qt6-translations-l10n
      adwaita-icon-theme)
if [ "${1:-}" = "--tests" ]; then
  # LibreOffice reads back the exported files: the spreadsheet (.xls .csv .txt .htm)
  # and the word processor (.rtf); the benchmark runs the engines' command-line clients
  pkgs+=(postgresql sqlite3 poppler-utils xvfb libreoffice-calc libreoffice-writer)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
