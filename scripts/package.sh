#!/usr/bin/env bash
# Installs what is missing, builds everything and makes the Debian package
# build/korlane-language-editor_VERSION_ARCH.deb with CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file find the package's dependencies.
scripts/install-deps.sh dpkg-dev file
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
rm -f build/*.deb
(cd build && cpack -G DEB)
ls build/*.deb
