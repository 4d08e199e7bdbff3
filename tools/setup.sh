# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up for ./run and ./test: sourced, not run.
# Installs the Debian packages that are missing and configures/builds a CMake build folder.

VORNAK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The Debian 12 packages the build and the tests need.
VORNAK_PACKAGES=(
    cmake g++ make pkg-config     # the C++20 tool chain
    ninja-build                   # builds the trees (less overhead than make on many small files)
    libgtest-dev                  # unit tests (GoogleTest through ctest)
    libbenchmark-dev              # bench/ (Google Benchmark)
    nlohmann-json3-dev            # vornakctl's backup files and --json output (header-only)
    libtinyxml2-dev               # vornakctl check --junit: the JUnit XML report (XML written and escaped)
    qt6-base-dev qt6-tools-dev    # the GUI: Qt 6 Widgets, UiTools (templates), Test; rcc
    libgl-dev libqt6opengl6-dev   # needed by Qt 6's CMake packages (UiTools pulls in OpenGLWidgets)
    fonts-noto-cjk                # Chinese texts in the GUI and its pictures
    qt6-translations-l10n         # Qt's own texts in Chinese: the buttons of questions, the file dialogs
    fonts-liberation2             # the curve plot's serif face (Liberation Serif, Times New Roman's metrics)
    xvfb xauth                    # xvfb-run, to start the GUI on a machine without display
    python3 python3-xmodem        # tests: an independent XMODEM-CRC sender and receiver (boot loader, uploader)
    desktop-file-utils appstream man-db  # package tests: desktop-file-validate, appstreamcli, man
)
# What ./test needs besides: clang with its libFuzzer, AddressSanitizer and UBSan runtimes (fuzz/).
VORNAK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs every package of the arguments that is not installed yet.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR [cmake options (-D...)] [targets]: configure, then build the targets (all when
# none is named) incrementally.
build_tree() {
    local dir="$1" options=() targets=()
    shift
    for word in "$@"; do
        if [[ "$word" == -* ]]; then options+=("$word"); else targets+=(--target "$word"); fi
    done
    # A new tree builds with Ninja; one configured before keeps its generator.
    if [ ! -f "$VORNAK_ROOT/$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then options+=(-G Ninja); fi
    cmake -S "$VORNAK_ROOT" -B "$VORNAK_ROOT/$dir" "${options[@]}" >/dev/null || return 1
    cmake --build "$VORNAK_ROOT/$dir" -j"$(nproc)" "${targets[@]}"
}
