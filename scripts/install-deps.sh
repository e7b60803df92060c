#!/usr/bin/env bash
# Installs the Debian packages the build needs; packages already present are skipped.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev zlib1g-dev libxxhash-dev libnuspell-dev
          libqt6sql6-sqlite
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-dejavu-extra "$@")
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=no

install() {
  if [ "$updated" = no ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    updated=yes
  fi
  echo "Installing: $*"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

# Qt draws the icons with its SVG plugins, which are loaded, not linked:
# from Qt 6.7 on they come in a package of their own, only recommended.
if ! compgen -G '/usr/lib/*/qt6/plugins/iconengines/libqsvgicon.so' >/dev/null; then
  [ "$updated" = yes ] || { "${sudo_cmd[@]}" apt-get update -qq; updated=yes; }
  if apt-cache show qt6-svg-plugins >/dev/null 2>&1; then
    install qt6-svg-plugins
  else
    install libqt6svg6
  fi
fi
