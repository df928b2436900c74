# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any of them is missing.

# Everything the program, its tests and its benchmarks are built from.
# locales: the sources from which the tests build a locale with a two-byte
# decimal point. qt6-translations-l10n: Qt's own German texts (dialogs,
# menus, shortcut names), which the program loads at run time.
# poppler-utils: the tests read the text of the result sheet's PDF.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libalglib-dev libgtest-dev
    libbenchmark-dev locales poppler-utils)
# The packaging tests: the desktop entry and AppStream validators, the MIME
# database tool for the work files' type, and the tools that make the .deb and
# find its dependencies (CPack's dependency search reads the program's type
# with file).
PACKAGING_PACKAGES=(desktop-file-utils appstream dpkg-dev file shared-mime-info)
# A virtual X display, input events and screenshots for the end-to-end test
# and for running on a machine without a display.
DISPLAY_PACKAGES=(xvfb xauth xdotool imagemagick)

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "error: packages ${missing[*]} are missing and neither root nor sudo is available" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
