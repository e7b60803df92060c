#!/usr/bin/env bash
# Makes the Debian package and checks it: every file in its place, the
# desktop entry and the AppStream metainfo valid, the MIME type readable by
# shared-mime-info, and the installed korlane-lng running.
set -euo pipefail
cd "$(dirname "$0")/.."

can_install=yes
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  can_install=no
fi
tools=(desktop-file-utils appstream shared-mime-info)
if [ "$can_install" = no ]; then
  for p in "${tools[@]}" dpkg-dev file; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "check-package.sh: SKIPPED: $p is missing and cannot be installed without root or sudo." >&2
      exit 0
    fi
  done
fi
scripts/install-deps.sh "${tools[@]}"
scripts/package.sh
deb=$(ls build/*.deb)

id=example.korlane.LanguageEditor
expected=(
  ./usr/bin/korlane-editor
  ./usr/bin/korlane-lng
  ./usr/share/applications/$id.desktop
  ./usr/share/mime/packages/$id.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/man/man1/korlane-lng.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
failed=0
for f in "${expected[@]}"; do
  if ! grep -qxF "$f" <<<"$listing"; then
    echo "check-package.sh: missing from the package: $f" >&2
    failed=1
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 qt6-svg-plugins libqt6svg6 zlib1g libxxhash0 libnuspell5 libqt6sql6-sqlite; do
  grep -q "$lib" <<<"$depends" || { echo "check-package.sh: Depends lacks $lib: $depends" >&2; failed=1; }
done

recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "hunspell-dictionary" <<<"$recommends" || { echo "check-package.sh: Recommends lacks a dictionary: $recommends" >&2; failed=1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/$id.desktop" || failed=1
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" || failed=1
# The MIME type must compile, and its glob must match a name in any letter case.
mkdir -p "$tree/mimedb/mime/packages"
cp "$tree/usr/share/mime/packages/$id.xml" "$tree/mimedb/mime/packages/"
XDG_DATA_DIRS="$tree/mimedb:/usr/share" update-mime-database "$tree/mimedb/mime" >"$tree/mime.log" 2>&1 || true
if grep -qi error "$tree/mime.log" || ! grep -q '^application/x-korlane-lngproject:\*\.lngproject$' "$tree/mimedb/mime/globs"; then
  cat "$tree/mime.log" >&2
  echo "check-package.sh: the MIME type did not compile as expected" >&2
  failed=1
fi
zcat "$tree/usr/share/man/man1/korlane-lng.1.gz" | grep -q '^\.TH KORLANE-LNG 1' || { echo "check-package.sh: bad man page" >&2; failed=1; }

if [ "$can_install" = yes ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  was_installed=no
  dpkg-query -W -f='${Status}' korlane-language-editor 2>/dev/null | grep -q 'install ok installed' && was_installed=yes
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "./$deb"
  /usr/bin/korlane-lng --version || failed=1
  /usr/bin/korlane-editor --version || failed=1
  if [ "$was_installed" = no ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq korlane-language-editor
  fi
else
  echo "check-package.sh: not installed (no root or sudo); running the packaged korlane-lng instead."
  "$tree/usr/bin/korlane-lng" --version || failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "check-package.sh: the package check FAILED" >&2
  exit 1
fi
echo "check-package.sh: $deb passed every check."
