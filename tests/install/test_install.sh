#!/bin/sh
# Installs the built program into fresh prefixes, as `cmake --install` does for a user,
# and checks what a desktop needs to list and start it: the program, a valid desktop entry
# that names it by its installed path, and the icon at every size in the hicolor theme.
# Usage: test_install.sh <build folder> <source folder>
set -eu
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check_prefix() {
  prefix=$1
  exec_line=$2
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install"; }
  [ -x "$prefix/bin/quarrybend-sync" ] || fail "no program in $prefix/bin"
  entry="$prefix/share/applications/quarrybend-sync.desktop"
  [ -f "$entry" ] || fail "no desktop entry"
  # Hints are advice; errors and warnings fail.
  desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || { cat "$work/validate.log" >&2; fail "validate"; }
  if grep -Eq "error|warning" "$work/validate.log"; then cat "$work/validate.log" >&2; fail "validate"; fi
  for line in "Type=Application" "Name=Quarrybend Sync" "Comment=Keep pairs of folders in step and back them up" \
              "$exec_line" "Icon=quarrybend-sync" "Categories=Utility;"; do
    grep -qxF "$line" "$entry" || { cat "$entry" >&2; fail "entry lacks: $line"; }
  done
  for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quarrybend-sync.png"
    cmp -s "$icon" "$source/resources/images/icon_128_$size.png" || fail "icon $size: $icon"
  done
}

check_prefix "$work/usr" "Exec=$work/usr/bin/quarrybend-sync"
# A prefix with a blank: the entry quotes the path, or the desktop would split it.
check_prefix "$work/my apps" "Exec=\"$work/my apps/bin/quarrybend-sync\""
echo "installed and checked"
