#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
# A project named on the command line is taken from where run.sh was started.
args=()
for a in "$@"; do
  if [[ "$a" != -* && -e "$a" ]]; then args+=("$(realpath "$a")"); else args+=("$a"); fi
done
cd "$(dirname "$0")/.."
# Fonts for the scripts of the languages a project may be in (CJK, Arabic,
# Hebrew, Indic, Thai and others), which DejaVu leaves as empty boxes; the
# German dictionary for the spelling of the German example project.
scripts/install-deps.sh fonts-noto-core fonts-noto-cjk hunspell-de-de
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target korlane-editor
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display found; start it from a desktop session (or set QT_QPA_PLATFORM)." >&2
  exit 1
fi
exec build/src/korlane-editor "${args[@]}"
