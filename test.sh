#!/usr/bin/env bash
# Installs what the build needs (Debian), builds everything with the address and
# undefined-behaviour sanitizers and runs every test.
#   ./test.sh                 all tests
#   ./test.sh -R KelRing      only the tests whose names match
#   KEL_JOBS=4 ./test.sh      fewer parallel compiles and tests (default: every core;
#                             ./run.sh reads it too)
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libssl-dev qt6-translations-l10n fonts-dejavu-core fonts-freefont-ttf poppler-utils)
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

build=build/test
jobs=${KEL_JOBS:-$(nproc)}
# Compressed debug sections keep each test build several gigabytes smaller; the
# sanitizers' stack traces read them as they are.
link="-Wl,--compress-debug-sections=zlib"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEL_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_EXE_LINKER_FLAGS="$link" \
    -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# Leaks inside the system's font and GL libraries are theirs, not ours.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# Window tests need no display.
export QT_QPA_PLATFORM=offscreen
started=$SECONDS
ctest --test-dir "$build" -j"$jobs" --output-on-failure --no-tests=error "$@"
echo "tests passed as $(id -un) in $((SECONDS - started)) s"

# Root passes exclusive use and file permissions, so as root every test runs
# once more as an unprivileged user, when there is one: the build tree only
# readable to it, its home, temporary and settings folders its own. ctest
# writes its logs beside its test files, so it reads a copy of them.
if [[ $(id -u) -eq 0 && $# -eq 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch"/{home,tmp,config,state,cache,data,runtime,ctest}
    (cd "$build" && find . -name CTestTestfile.cmake -exec cp --parents {} "$scratch/ctest/" \;)
    chmod 700 "$scratch/runtime"
    chown -R nobody:nogroup "$scratch"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config"
        XDG_STATE_HOME="$scratch/state" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
        XDG_RUNTIME_DIR="$scratch/runtime")
    if ! "${as_nobody[@]}" test -r "$PWD/$build/CTestTestfile.cmake" -a -x "$PWD/$build/tests"; then
        echo "User nobody cannot read $PWD/$build: make the folders above it readable" \
            "(chmod o+rx) or run ./test.sh as a normal user." >&2
        exit 1
    fi
    started=$SECONDS
    (cd "$scratch/tmp" && "${as_nobody[@]}" ctest --test-dir "$scratch/ctest" -j"$jobs" \
        --output-on-failure --no-tests=error) || { echo "the tests failed as user nobody" >&2; exit 1; }
    echo "tests passed as user nobody in $((SECONDS - started)) s"
fi
