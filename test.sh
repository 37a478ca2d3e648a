#!/usr/bin/env bash
# Installs what the build needs (Debian), builds everything with the address and
# undefined-behaviour sanitizers and runs every test.
#   ./test.sh                 all tests
#   ./test.sh -R KelRing      only the tests whose names match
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
# Compressed debug sections keep each test build several gigabytes smaller; the
# sanitizers' stack traces read them as they are.
link="-Wl,--compress-debug-sections=zlib"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEL_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_EXE_LINKER_FLAGS="$link" \
    -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# Leaks inside the system's font and GL libraries are theirs, not ours.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# Window tests need no display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --no-tests=error "$@"

# Root passes exclusive use and file permissions, so as root the serial and
# channel tests run once more as an unprivileged user, when there is one.
if [[ $(id -u) -eq 0 && $# -eq 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    chown nobody "$scratch"
    tests=$PWD/$build/tests
    for run in "test_platform SerialPort*" "test_comm ChannelTest.*"; do
        read -r program filter <<<"$run"
        (cd "$scratch" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
            env HOME="$scratch" TMPDIR="$scratch" "$tests/$program" --gtest_filter="$filter" \
            --gtest_brief=1) || { echo "unprivileged run of $program failed" >&2; exit 1; }
    done
    echo "serial and channel tests passed as user nobody"
fi
