# Installs the Debian 12 packages the build, tests and program need,
# only when one of them is missing. Sourced by run.sh and test.sh.
tw_install_deps() {
  local pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libxml2-dev
    libwxgtk3.2-dev xvfb xauth openbox)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# tw_configure DIR CMAKE_ARGS... - configure a Ninja build folder once.
tw_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
}
