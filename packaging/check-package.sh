#!/usr/bin/env bash
# The packaging tests of CTest. Exit 77 (skipped) when a tool is missing.
#   check-package.sh install BUILD_DIR PREFIX APP_ID ICON_SIZES...
#   check-package.sh desktop PREFIX APP_ID
#   check-package.sh metainfo PREFIX APP_ID
#   check-package.sh mime PREFIX APP_ID
#   check-package.sh deb BUILD_DIR OUTPUT_DIR
set -euo pipefail

need() {
    command -v "$1" >/dev/null && return 0
    echo "skipped: $1 is missing (Debian package $2; ./test.sh installs it)"
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case "$1" in
install)
    build=$2 prefix=$3 id=$4
    shift 4
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix"
    expected=(bin/wirbelbahn "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
        "share/mime/packages/$id.xml" share/doc/wirbelbahn/LICENSE share/doc/wirbelbahn/LICENSE-Liberation.txt)
    for pixels in "$@"; do
        expected+=("share/icons/hicolor/${pixels}x${pixels}/apps/$id.png")
    done
    for file in "${expected[@]}"; do
        [ -s "$prefix/$file" ] || fail "$file is not installed"
    done
    [ -x "$prefix/bin/wirbelbahn" ] || fail "bin/wirbelbahn is not executable"
    "$prefix/bin/wirbelbahn" --version | grep -q '^Wirbelbahn ' || fail "the installed program does not answer --version"
    echo "ok: ${#expected[@]} files installed under $prefix"
    ;;
desktop)
    need desktop-file-validate desktop-file-utils
    desktop-file-validate "$2/share/applications/$3.desktop"
    echo "ok: desktop-file-validate"
    ;;
metainfo)
    need appstreamcli appstream
    appstreamcli validate --no-net "$2/share/metainfo/$3.metainfo.xml"
    # The model's disk has no gas; the description must not give it any.
    if grep -Eiq 'disk of [^.<]*gas|Scheibe aus [^.<]*Gas' "$2/share/metainfo/$3.metainfo.xml"; then
        fail "the AppStream description gives the disk gas"
    fi
    ;;
mime)
    # The work files' type, built into a MIME database of its own: the
    # suffix and the content both name it, and the desktop entry opens it.
    need update-mime-database shared-mime-info
    prefix=$2 id=$3
    database=$(mktemp -d)
    trap 'rm -rf "$database"' EXIT
    mkdir -p "$database/packages"
    cp "$prefix/share/mime/packages/$id.xml" "$database/packages/"
    update-mime-database "$database" || fail "update-mime-database refused $id.xml"
    [ -s "$database/application/x-wirbelbahn.xml" ] || fail "no type application/x-wirbelbahn"
    grep -q '^50:application/x-wirbelbahn:\*\.wirbelbahn$' "$database/globs2" || fail "no glob *.wirbelbahn"
    grep -q 'wirbelbahn-arbeit' "$database/magic" || fail "no magic for the content"
    grep -q '^MimeType=application/x-wirbelbahn;$' "$prefix/share/applications/$id.desktop" ||
        fail "the desktop entry does not open application/x-wirbelbahn"
    grep -q '^Exec=wirbelbahn %f$' "$prefix/share/applications/$id.desktop" ||
        fail "the desktop entry does not pass the file"
    echo "ok: application/x-wirbelbahn"
    ;;
deb)
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    need file file
    build=$2 output=$3
    rm -rf "$output"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$output" >"$output.log" 2>&1 ||
        { cat "$output.log"; fail "cpack failed"; }
    debs=("$output"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    depends=$(dpkg-deb -f "${debs[0]}" Depends)
    echo "Depends: $depends"
    grep -q 'libqt6widgets6' <<<"$depends" || fail "the dependencies do not name Qt 6 Widgets"
    grep -q 'libc6' <<<"$depends" || fail "the dependencies do not name the C library"
    grep -q 'libqt6printsupport6' <<<"$depends" || fail "the dependencies do not name Qt 6 Print Support"
    grep -q 'qt6-translations-l10n' <<<"$depends" || fail "the dependencies do not name Qt's translations"
    contents=$(dpkg-deb -c "${debs[0]}")
    for file in ./usr/bin/wirbelbahn ./usr/share/applications/ ./usr/share/metainfo/ \
        ./usr/share/mime/packages/ ./usr/share/icons/hicolor/256x256/apps/; do
        grep -qF "$file" <<<"$contents" || fail "$file is not in the package"
    done
    echo "ok: ${debs[0]##*/}"
    ;;
*)
    fail "unknown check $1"
    ;;
esac
