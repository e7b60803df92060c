#!/usr/bin/env bash
# Builds the committed tree and runs the test command in a Debian 13
# (trixie) root: Qt 6.8, GCC 14, the packages as they are split there. Not
# part of CI; run it before changing dependencies or code that meets Qt.
# Needs root (debootstrap, chroot, mount). The root is made once and kept:
#   KORLANE_DEBIAN13_ROOT  where (default /var/tmp/korlane-debian13)
#   KORLANE_DEBIAN_MIRROR  which mirror (default http://deb.debian.org/debian)
set -euo pipefail
cd "$(dirname "$0")/.."
Root=${KORLANE_DEBIAN13_ROOT:-/var/tmp/korlane-debian13}
Mirror=${KORLANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ "$(id -u)" -ne 0 ]; then
  echo "check-debian13.sh: needs root for debootstrap and chroot" >&2
  exit 2
fi
scripts/install-deps.sh debootstrap git
if [ ! -x "$Root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase --include=ca-certificates,git,sudo trixie "$Root" "$Mirror"
fi

# A clean clone of what is committed, as CI sees it.
rm -rf "$Root/build/korlane"
mkdir -p "$Root/build"
git clone -q --no-hardlinks . "$Root/build/korlane"

Mounts=()
cleanup() {
  for ((i = ${#Mounts[@]} - 1; i >= 0; i--)); do umount -l "${Mounts[i]}" || true; done
}
trap cleanup EXIT
for m in proc sys dev dev/pts; do
  mkdir -p "$Root/$m"
  mount --bind "/$m" "$Root/$m"
  Mounts+=("$Root/$m")
done
cp /etc/resolv.conf "$Root/etc/resolv.conf"

chroot "$Root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /build/korlane && scripts/test.sh'
echo "check-debian13.sh: the test command passed on Debian 13."
