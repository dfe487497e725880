#!/usr/bin/env bash
# Installs a built preset into a fresh prefix, builds this folder's consumer project against
# it with find_package(fireteam), runs it, and checks that the installed command finds its
# content by itself (and through FIRETEAM_CONTENT), never through the source tree.
# Usage: tests/package/check.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S tests/package -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" -j"${JOBS:-2}" >/dev/null
"$work/consumer/consumer"

# The source tree's content path is nowhere in the installed command.
if grep -qF "$PWD/content" "$prefix/bin/fireteam"; then
  echo "package: the installed fireteam names the source tree's content"; exit 1
fi
# Moved elsewhere, the installation still finds its content beside itself.
mv "$prefix" "$work/moved"
(cd / && "$work/moved/bin/fireteam" validate >/dev/null)
# FIRETEAM_CONTENT wins over the content beside the command.
status=0
FIRETEAM_CONTENT="$work/nowhere" "$work/moved/bin/fireteam" validate 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "package: FIRETEAM_CONTENT was not used (exit $status)"; exit 1; }
echo "package: ok"
