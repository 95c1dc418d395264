#!/usr/bin/env bash
# The installed game, as a player and a packager meet it: `cmake --install` into an empty folder, then
# one check of what it put there.
#   install_test.sh BUILD APP_ID VERSION layout      the files in their places; the program answers
#                                                    --version and plays from another folder, also
#                                                    after the whole installation has been moved
#   install_test.sh BUILD APP_ID VERSION validate    desktop-file-validate, appstreamcli, groff
#   install_test.sh BUILD APP_ID VERSION window      the window's class and icon under Xvfb
#   install_test.sh BUILD APP_ID VERSION package     the Debian package: its files and dependencies
# Status 77 (skipped) when a tool the check needs is not installed.
set -euo pipefail
build=$1 id=$2 version=$3 check=$4
tmp=$(mktemp -d /tmp/tiptoo-install-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0

bad() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "skipped: $t is not installed (./test installs it)"; exit 77; }
  done
}
# png_side FILE: width x height from the PNG header.
png_side() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x$h"
}
# within SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds; false when SECONDS
# pass first.
within() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}
# shown_or_ended: the game's window in $window once it is shown (the title grows while the game holds
# the mouse); true also once the game has ended.
shown_or_ended() {
  window=$(xdotool search --onlyvisible --name '^Tiptoo!' 2>/dev/null | head -n1) || true
  [ -n "$window" ] || ! kill -0 "$game" 2>/dev/null
}
# plays DIR: the program in DIR/bin runs a short headless game from a folder without data, exits 0
# and leaves a shot of the opening screen.
plays() {
  local run=$tmp/run-$RANDOM status=0
  mkdir -p "$run/save"
  printf '60 shot opening.png\n61 quit\n' >"$run/script.txt"
  (cd "$run" && TIPTOO_SAVE_DIR=$run/save "$1/bin/tiptoo" --headless --script script.txt) \
    >"$run/out.txt" 2>&1 || status=$?
  [ "$status" = 0 ] || bad "$1/bin/tiptoo ended with status $status: $(cat "$run/out.txt")"
  [ -s "$run/opening.png" ] || bad "$1/bin/tiptoo left no shot"
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
man=$prefix/share/man/man6/tiptoo.6

case $check in
layout)
  for f in bin/tiptoo share/tiptoo/LEVELS.DAT share/tiptoo/11X12.BLF share/tiptoo/BACKG1.PIC \
    "${desktop#"$prefix"/}" "${metainfo#"$prefix"/}" "${man#"$prefix"/}"; do
    [ -s "$prefix/$f" ] || bad "$f is not installed"
  done
  [ ! -e "$prefix/share/tiptoo/hscr.dat" ] || bad "the build's high scores were installed"
  for s in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${s}x$s/apps/$id.png
    if [ -s "$icon" ]; then
      [ "$(png_side "$icon")" = "${s}x$s" ] || bad "$icon is $(png_side "$icon"), not ${s}x$s"
    else
      bad "no ${s}x$s icon"
    fi
  done
  grep -qx "Icon=$id" "$desktop" || bad "the desktop entry names another icon"
  grep -qx "StartupWMClass=$id" "$desktop" || bad "the desktop entry names another window class"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    bad "the metadata launches another desktop entry"
  grep -q "<release version=\"$version\"" "$metainfo" || bad "the metadata's release is not $version"
  grep -q "\"Tiptoo! $version\"" "$man" || bad "the man page is not of version $version"
  answer=$("$prefix/bin/tiptoo" --version 2>&1) || bad "--version ended with status $?"
  [ "$answer" = "tiptoo $version" ] || bad "--version says \"$answer\", not \"tiptoo $version\""
  "$prefix/bin/tiptoo" --help | grep -q -- '--version' || bad "--help does not list --version"
  plays "$prefix"
  mv "$prefix" "$tmp/moved"
  plays "$tmp/moved"
  ;;
validate)
  need desktop-file-validate appstreamcli groff
  desktop-file-validate "$desktop" || bad "desktop-file-validate $desktop"
  appstreamcli validate --no-net --pedantic "$metainfo" || bad "appstreamcli validate $metainfo"
  warnings=$(groff -man -ww -z -Tutf8 "$man" 2>&1)
  [ -z "$warnings" ] || bad "groff warns about the man page: $warnings"
  ;;
window)
  need Xvfb xdotool xprop
  # -noreset: the server resets when its last client leaves (each xdotool below), and a program
  # connecting in that moment would find no display
  Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.txt" &
  server=$!
  # the game first: once the server is gone it may end by itself, and a kill of it would then fail
  trap 'kill ${game:-} 2>/dev/null || true; kill $server 2>/dev/null || true; rm -rf "$tmp"' EXIT
  within 60 grep -q . "$tmp/display" ||
    { cat "$tmp/xvfb.txt" >&2; echo "FAIL: Xvfb did not take connections within 60 s" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$tmp/display")
  mkdir -p "$tmp/save"
  (cd "$tmp" && TIPTOO_SAVE_DIR=$tmp/save XDG_CONFIG_HOME=$tmp/config exec "$prefix/bin/tiptoo") 2>"$tmp/game.txt" &
  game=$!
  window=
  within 60 shown_or_ended || true
  if [ -z "$window" ]; then
    cat "$tmp/game.txt" >&2
    kill -0 $game 2>/dev/null || { echo "FAIL: the game ended before its window was shown" >&2; exit 1; }
    echo "FAIL: no window titled Tiptoo! was shown within 60 s" >&2
    exit 1
  fi
  class=$(xprop -id "$window" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || bad "the window's class is $class, not $id"
  # read whole first: grep -q would leave xprop writing into a closed pipe, which pipefail counts
  icon=$(xprop -id "$window" _NET_WM_ICON)
  grep -q 'Icon (64 x 64)' <<<"$icon" || bad "the window carries no 64 x 64 icon"
  ;;
package)
  need cpack dpkg-deb dpkg-shlibdeps file
  (cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/deb") >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
  deb=$(ls "$tmp"/deb/tiptoo_"$version"_*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { ls "$tmp/deb" >&2; echo "FAIL: no tiptoo_${version}_*.deb" >&2; exit 1; }
  dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2\.0-0' || bad "the package does not depend on SDL2"
  dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
  for f in ./usr/bin/tiptoo ./usr/share/tiptoo/LEVELS.DAT ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/man/man6/tiptoo.6 \
    ./usr/share/icons/hicolor/256x256/apps/$id.png; do
    grep -qx -- "$f" "$tmp/files" || bad "the package holds no $f"
  done
  ;;
*)
  echo "unknown check $check" >&2
  exit 2
  ;;
esac
[ $failures = 0 ] || exit 1
echo "install $check: all good"
