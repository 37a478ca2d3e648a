#!/usr/bin/env bash
# Builds the main program (a normal build, not the sanitizer one, in
# build/run) and starts it from the build tree; the arguments go to the
# program (./run.sh --help lists them). Installs the Debian packages it needs
# when run as root, otherwise prints the one apt-get line to run.
set -euo pipefail
cd "$(dirname "$0")"

# fonts-freefont-ttf: the control pictures (a carriage return shown as one
# sign) that the user-command editor shows and DejaVu lacks.
packages=(cmake ninja-build g++ pkg-config ccache libexpat1-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libssl-dev qt6-translations-l10n fonts-dejavu-core
    fonts-freefont-ttf)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

wants_help=0
for arg in "$@"; do
    [[ $arg == --help || $arg == -h ]] && wants_help=1
done
if ((!wants_help)) && [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it in a graphical session or under xvfb-run" >&2
    exit 1
fi

# The run build also makes the device simulator and the stand-in package
# (build/run/tests/), for trying the program without hardware (README).
build=build/run
if [[ ! -f $build/build.ninja ]] || ! grep -q '^KEL_BUILD_SIMULATOR:BOOL=ON$' "$build/CMakeCache.txt"; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_BENCH=OFF \
        -DKEL_BUILD_SIMULATOR=ON >/dev/null
fi
cmake --build "$build" -j"${KEL_JOBS:-$(nproc)}"
exec "$build/stage/bin/tarnelconfigurationtool" "$@"
