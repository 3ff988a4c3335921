#!/usr/bin/env bash
# Packs the built programs into the Debian package, unpacks it into a scratch
# root and runs what it installed.  Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD=$1
VERSION=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
(cd "$BUILD" && cpack -G DEB -B "$WORK/pack" >/dev/null)
DEB="$WORK/pack/zol_${VERSION}_amd64.deb"
[ -f "$DEB" ] || { echo "pacote não gerado: $DEB"; ls "$WORK/pack"; exit 1; }

fields=$(dpkg-deb -f "$DEB" Package Version Architecture Depends)
echo "$fields"
grep -q '^Depends:.*firebird3.0-server-core' <<<"$fields"
grep -q '^Depends:.*libmariadb3' <<<"$fields"
grep -q '^Depends:.*libqt6widgets6' <<<"$fields"   # computed by shlibdeps

ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
for f in usr/bin/zol usr/bin/zol-admin usr/bin/zol-sefaz-sim usr/share/applications/zol.desktop \
         usr/share/icons/hicolor/scalable/apps/zol.svg usr/share/doc/zol/copyright usr/share/doc/zol/changelog.gz \
         usr/share/man/man1/zol-admin.1.gz; do
  [ -e "$ROOT/$f" ] || { echo "falta no pacote: $f"; exit 1; }
done
if ls "$ROOT"/usr/share/icons/hicolor/*x*/apps/zol.png >/dev/null 2>&1; then
  [ -s "$ROOT/usr/share/icons/hicolor/48x48/apps/zol.png" ]
fi
grep -qx 'Name=ZOL System' "$ROOT/usr/share/applications/zol.desktop"
grep -qx 'Categories=Office;Finance;' "$ROOT/usr/share/applications/zol.desktop"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$ROOT/usr/share/applications/zol.desktop"; fi

[ "$("$ROOT/usr/bin/zol" --version)" = "zol $VERSION" ]
# (output captured first: grep -q would cut the pipe under pipefail)
admin_help=$("$ROOT/usr/bin/zol-admin" --help)
grep -q '^uso: zol-admin' <<<"$admin_help"
sim_help=$("$ROOT/usr/bin/zol-sefaz-sim" --help)
grep -q -- '--porta' <<<"$sim_help"
echo "ok"
