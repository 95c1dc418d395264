#!/usr/bin/env bash
# The game on a web page. `tools/web.sh play [--port N] [--zip]` (./play --web) installs what is
# missing, builds the page into build-web/site and serves it at http://127.0.0.1:N/ (default 8000)
# until Ctrl+C, compressed for browsers that ask; with --zip it makes build-web/tiptoo-web.zip, the
# files to put on a static host, instead. `tools/web.sh test` (./test) builds it and runs the browser
# tests in headless Chromium; `tools/web.sh bench` prints the page's figures beside the native window's.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

# The browser tests' driver, from npm (the browser is Debian's).
playwright=playwright-core@1.61.0
# emscripten's own tools run under node and need the modules Debian keeps here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The data and the native program come from the native build (with its tests only where their
# libraries are, as ./play builds it); the page from emscripten's.
build_page() {
  local testing=$1
  need_packages "${play_packages[@]}" "${web_packages[@]}"
  configure . build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing"
  build build "$(nproc)" tiptoo tiptoo_data tiptoo-assets
  configure . build-web -DCMAKE_BUILD_TYPE=Release -DTIPTOO_WEB_DATA="$PWD/build/data" \
    -DTIPTOO_ASSETS="$PWD/build/tools/tiptoo-assets" \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  build build-web "$(nproc)"
}

play() {
  local port=8000 zip=no
  while [ $# -gt 0 ]; do
    case $1 in
    --zip) zip=yes; shift ;;
    --port)
      [[ ${2:-} =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
        { echo "play: --port needs a number from 1 to 65535" >&2; exit 2; }
      port=$2
      shift 2
      ;;
    *) echo "play: unknown argument \"$1\" (usage: ./play --web [--port N] [--zip])" >&2; exit 2 ;;
    esac
  done
  local testing=OFF
  installed libgtest-dev libbenchmark-dev && testing=ON
  build_page $testing
  if [ $zip = yes ]; then
    rm -f build-web/tiptoo-web.zip
    (cd build-web/site && python3 -m zipfile -c ../tiptoo-web.zip ./*)
    echo "build-web/tiptoo-web.zip holds the page: unpack it into any folder a web server serves"
    return 0
  fi
  echo "Tiptoo! is at http://127.0.0.1:$port/ (Ctrl+C stops it)"
  exec python3 web/serve.py "$port" build-web/site
}

# The page built with the browser tests' driver installed.
build_for_browser() {
  need_packages "${test_packages[@]}" "${web_test_packages[@]}"
  build_page ON
  command -v npm >/dev/null || need_packages npm
  [ -f build-web/npm/node_modules/playwright-core/package.json ] ||
    npm install --prefix build-web/npm --no-audit --no-fund --loglevel=error "$playwright" || {
      echo "tools/web.sh: npm could not install $playwright from the registry (npm's messages are above)" >&2
      return 1
    }
}

run_tests() {
  build_for_browser
  TIPTOO_SITE=build-web/site TIPTOO_EXE=build/tiptoo TIPTOO_DATA=build/data \
    NODE_PATH="$PWD/build-web/npm/node_modules" node --test tests/web/browser_test.js
}

# The page's figures beside the native window's (bench/web_bench.js); Xvfb and xdotool run the window.
run_bench() {
  build_for_browser
  need_packages xvfb xdotool
  TIPTOO_SITE=build-web/site TIPTOO_EXE=build/tiptoo \
    NODE_PATH="$PWD/build-web/npm/node_modules" node bench/web_bench.js
}

case ${1:-} in
play) shift; play "$@" ;;
test) run_tests ;;
bench) run_bench ;;
*) echo "usage: tools/web.sh play [--port N] | test | bench" >&2; exit 2 ;;
esac
