#!/usr/bin/env bash
# Builds what ships a second time from the same sources and compares it byte for byte with the
# first build: the Debian package (preset app, cpack) and the program of each Windows preset.
# The second build runs in a copy of the source at another depth, made later, with umask 077 and
# another locale; the first one is the tree's own (build/PRESET). A difference is shown with
# diffoscope and fails the check.
#
#   check-reproducible.sh PRESET...     (app, windows-x86, windows-x64)
#
# Builds run as parallel as the build tool's default (every core), or CMAKE_BUILD_PARALLEL_LEVEL.
# The copy is a clone of the commit plus the work tree's uncommitted changes (outside git, a copy
# of the files), in build/second-build, removed when this script ends (and by `rm -rf build`
# after a kill).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PRESET..." >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v diffoscope >/dev/null || {
    echo "check-reproducible: diffoscope is missing (package diffoscope-minimal)" >&2
    exit 1
}
start=$SECONDS

# What a preset ships, relative to its build folder; the Debian package is made by cpack.
artefact() {
    case $1 in
    app) echo "$(cd "$2" && ls quorvane_*_*.deb)" ;;
    windows-*) echo shell/Quorvane.exe ;;
    *) echo "check-reproducible: no artefact known for preset $1" >&2; return 1 ;;
    esac
}
build() { # PRESET: in the current source folder
    cmake --preset "$1" >/dev/null
    if [ "$1" = app ]; then
        cmake --build --preset app >/dev/null
        rm -f build/app/quorvane_*.deb
        # Under this build's umask: the package's modes must not follow it.
        (cd build/app && cpack -G DEB >/dev/null)
    else
        # The program alone, the one target that ships.
        cmake --build --preset "$1" --target quorvane >/dev/null
    fi
}

# The first build: the tree's own, brought up to date (usually already is).
cd "$top"
for preset in "$@"; do build "$preset"; done

# The copy, two levels deeper than the tree, its files made under the second build's umask.
second=$top/build/second-build
rm -rf "$second"
trap 'rm -rf "$second"' EXIT
copy=$second/src
(
    umask 077
    if [ -e "$top/.git" ]; then
        git clone --quiet --shared --no-checkout "$top" "$copy"
        git -C "$copy" checkout --quiet "$(git -C "$top" rev-parse HEAD)"
        git -C "$top" diff --binary HEAD | git -C "$copy" apply --allow-empty
        git -C "$top" ls-files -z --others --exclude-standard |
            (cd "$top" && xargs -0r cp --parents -t "$copy")
    else
        # A source tree outside git: its files, new ones.
        mkdir -p "$copy"
        tar -C "$top" --exclude=./build -cf - . | tar -C "$copy" --no-same-permissions --touch -xf -
    fi
)

# Another locale than this one's, where the machine has one.
current=$(locale 2>/dev/null | sed -n 's/^LC_CTYPE="\?\([^"]*\)"\?$/\1/p')
other=$(locale -a | grep -v -x -i -e "$current" -e "${current%%.*}.utf8" | sort -r | head -n 1)
echo "check-reproducible: second build in ${copy#"$top"/}, umask 077, LC_ALL=$other"
# The presets' second builds side by side: each one's configuring and linking leave cores free.
builds=()
for preset in "$@"; do
    (
        cd "$copy"
        umask 077
        export LC_ALL=$other
        build "$preset"
    ) &
    builds+=($!)
done
built=0
for pid in "${builds[@]}"; do wait "$pid" || built=1; done
[ "$built" -eq 0 ] || { echo "check-reproducible: a second build failed" >&2; exit 1; }

status=0
for preset in "$@"; do
    file=$(artefact "$preset" "$top/build/$preset")
    first=$top/build/$preset/$file
    again=$copy/build/$preset/$file
    if cmp -s "$first" "$again"; then
        echo "check-reproducible: $preset $file identical, sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
    else
        echo "check-reproducible: $preset $file differs between the two builds:"
        diffoscope --no-progress --text - "$first" "$again" || true
        status=1
    fi
done
echo "check-reproducible: took $((SECONDS - start)) s"
exit $status
