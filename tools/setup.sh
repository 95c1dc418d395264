# Set-up shared by ./play, ./test and fuzz/run: install the Debian packages that are missing, configure
# a build folder, build only what changed, and when a step fails say which, with the tool's own
# messages. Sourced, not run.

# installed PKG...: true when every one of the Debian packages is installed.
installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 1
  done
}

# fail WHAT: says that WHAT failed and stops the script.
fail() {
  echo "${0#./}: $*" >&2
  exit 1
}

# shown LOG: the log without the progress lines of ninja and dpkg, at most 200 lines of it.
shown() {
  grep -v -e '^\[[0-9]*/[0-9]*\] ' -e '^(Reading database' "$1" | head -n 200
}

# need_packages PKG...: installs the missing ones (as root, or with sudo), one line a step; apt-get's
# own output goes to build/apt.log and is shown only when it fails. Elsewhere it names them and stops.
need_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This is not a Debian system: install the equivalents of these packages, then run again:" >&2
    fail "  $*"
  fi
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
      fail "missing packages: ${missing[*]}; install them as root (apt-get install ${missing[*]}), then run again"
    sudo=(sudo)
  fi
  mkdir -p build
  local log=build/apt.log
  echo "Installing ${missing[*]} (apt-get's log: $log)"
  echo "  apt-get update"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >"$log" 2>&1 ||
    { shown "$log" >&2; fail "apt-get update failed (its log is above and in $log)"; }
  echo "  apt-get install: ${#missing[@]} packages and what they need"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    >>"$log" 2>&1 || { shown "$log" >&2; fail "apt-get install failed (its log is above and in $log)"; }
}

# The packages that building and playing need.
play_packages=(g++ cmake ninja-build pkg-config libsdl2-dev)
# And those that CPack needs to make the Debian package and find what it depends on.
package_packages=(dpkg-dev file)
# And those that the tests add: GoogleTest, Google Benchmark, a virtual X server and its tools for the
# window tests, clang with libFuzzer and its sanitizer runtimes for the fuzz targets, the checkers of
# the desktop entry, the AppStream metadata and the man page, and what CPack needs for the Debian package.
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils clang libfuzzer-14-dev
               libclang-rt-14-dev desktop-file-utils appstream groff-base "${package_packages[@]}")
# The web page's compiler (tools/web.sh), and the browser its tests run in.
web_packages=(emscripten brotli)
web_test_packages=(chromium)

# configure SRC DIR [cmake options...]: configures DIR, again only when it is new or an option given
# differs from what its cache holds. The log is DIR/configure.log, shown when CMake fails.
configure() {
  local src=$1 dir=$2
  shift 2
  local again=no o name
  [ -f "$dir/build.ninja" ] || again=yes
  for o in "$@"; do
    [[ $o == -D*=* ]] || continue
    name=${o#-D}
    name=${name%%=*}
    grep -qx -- "$name:[A-Z]*=${o#*=}" "$dir/CMakeCache.txt" 2>/dev/null || again=yes
  done
  [ $again = yes ] || return 0
  mkdir -p "$dir"
  echo "Configuring $dir"
  cmake -S "$src" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 ||
    { shown "$dir/configure.log" >&2; fail "configuring $dir failed (CMake's messages are above and in $dir/configure.log)"; }
}

# build DIR JOBS [TARGET...]: builds what changed (everything, or the targets). The log is
# DIR/build.log; the compiler's and linker's messages are shown when it fails, and warnings always.
build() {
  local dir=$1 jobs=$2
  shift 2
  local log=$dir/build.log targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  echo "Building $dir${targets[*]:+ (${*})}"
  if cmake --build "$dir" -j "$jobs" "${targets[@]}" >"$log" 2>&1; then
    if grep -q 'warning:' "$log"; then shown "$log"; fi
    return 0
  fi
  shown "$log" >&2
  fail "building $dir failed (the compiler's messages are above, the whole log is $log)"
}
