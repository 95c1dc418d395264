# Set-up shared by ./play and ./test: install the Debian packages that are missing, configure a build
# folder once, and build only what changed. Sourced, not run.

# need_packages PKG...: installs the missing ones (as root, or with sudo); elsewhere names them and stops.
need_packages() {
  local missing=()
  if command -v dpkg-query >/dev/null 2>&1; then
    local p
    for p in "$@"; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
  else
    echo "This is not a Debian system: install the equivalents of these packages, then run again:" >&2
    echo "  $*" >&2
    return 1
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}), then run again." >&2
      return 1
    fi
  fi
  echo "Installing ${missing[*]} ..."
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The packages that building and playing need.
play_packages=(g++ cmake ninja-build pkg-config libsdl2-dev)
# And those that the tests add: GoogleTest, Google Benchmark, a virtual X server for the window test,
# clang with libFuzzer for the fuzz targets.
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool clang libfuzzer-14-dev)

# configure DIR [cmake options...]: configures DIR once; later runs only rebuild.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
}
