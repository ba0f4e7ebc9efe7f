#!/usr/bin/env bash
# Makes the pictures of the operating guide from the program's own windows, offscreen, on a
# demo database made with tarvex-setup, after scripts/build.sh:
#   scripts/guide-shots.sh [--bin build/bin] [--out doc/guide/images]
# The next build places the guide (doc/guide/guide.html with these pictures) beside the
# program as 软件操作帮助.html. Fails when a window of the list is missing, or when the pictures
# made are not those that the page shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
out=doc/guide/images
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--bin DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
demo=$(mktemp -d /tmp/tarvex-guide.XXXXXX)
trap 'rm -rf "$demo"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png
# The demo's own password; the texts in Chinese glyphs where the locale is there.
export TARVEX_ADMIN_PASSWORD=1234 QT_QPA_PLATFORM=offscreen
# Only the fonts that scripts/install-deps.sh brings, whatever else the machine has: the
# pictures stay the same from one machine to the next.
cat > "$demo/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <cachedir>$demo/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
export FONTCONFIG_FILE="$demo/fonts.conf"
if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then export LC_ALL=zh_CN.UTF-8; fi
bin=$(cd "$bin" && pwd)
mkdir -p "$out" && out=$(cd "$out" && pwd)
"$bin/tarvex-setup" --dir "$demo" --sql "$bin/db" >/dev/null
# From the demo folder: the file dialogs of the pictures show it and nothing of this machine.
(cd "$demo" && "$bin/tarvex-guideshots" --dir "$demo" --out "$out" >/dev/null)
shown=$(grep -o 'src="images/[^"]*\.png"' doc/guide/guide.html | sed 's/^src="images\///; s/"$//' | sort -u)
made=$(cd "$out" && ls -1 *.png | sort)
if [ "$shown" != "$made" ]; then
  echo "The pictures made differ from those the guide shows (< shown, > made):" >&2
  diff <(echo "$shown") <(echo "$made") >&2 || true
  exit 1
fi
echo "$(echo "$made" | wc -l) pictures in $out"
