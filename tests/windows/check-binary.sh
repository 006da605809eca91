#!/usr/bin/env bash
# Checks a built Quorvane.exe with binutils alone, so that it works for binaries this machine
# cannot run (the 32-bit build):
#
#   check-binary.sh OBJDUMP OBJCOPY EXE CHECK [ARG...]
#
#   format i386|x86-64      a PE32 (i386) or PE32+ (x86-64) executable for the Windows GUI
#   imports                 every imported DLL ships with Windows
#   manifest NAME VERSION   the application manifest, resource 1 of type 24, in language 1041,
#                           with the program's identity (VERSION in four parts)
#   icon                    MAINICON is one 32x32 image
#   version NAME VERSION    the version resource names the program and its version
#   size i386|x86-64        no longer than the limit for the architecture, below
set -euo pipefail
objdump=$1 objcopy=$2 exe=$3 check=$4 arg=${5:-} arg2=${6:-}

# The size limits guard against a change that makes the program much larger unnoticed: about 10 %
# over the larger of its sizes from Debian 12's mingw-w64 (GCC 12: 285 696 bytes 32-bit, 219 648
# 64-bit) and Debian 13's (GCC 14: 305 152 and 235 520 bytes, its C++ runtime's exception
# support being larger). bench/win32/run.sh prints the sizes against them.
declare -A size_limits=([i386]=$((328 * 1024)) [x86-64]=$((256 * 1024)))

fail() {
    echo "FAIL: $exe: $*" >&2
    exit 1
}

headers=$("$objdump" -p "$exe")

# The resource tree as "type name language address size" lines. objdump indents a table entry
# by its depth: type, then name, then language, whose leaf holds the data's address and size.
resources() {
    awk '
        function hex(text, n, i) {
            text = tolower(text); sub(/^0x/, "", text); n = 0
            for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return n
        }
        /^The .rsrc Resource Directory section/ { inside = 1; next }
        !inside { next }
        /^ *String table starts/ { exit }
        match($0, /^[0-9a-f]+ +Entry: /) {
            depth = length($0) - length(substr($0, index($0, "Entry:")))
            id = $0
            if (id ~ /Entry: ID: /) { sub(/.*Entry: ID: /, "", id); sub(/,.*/, "", id); id = hex(id) }
            else { sub(/.*\]: /, "", id); sub(/, Value:.*/, "", id) }
            if (!(depth in level)) { level[depth] = ++levels }
            key[level[depth]] = id
            next
        }
        /Leaf: Addr: / {
            addr = $0; sub(/.*Addr: /, "", addr); sub(/,.*/, "", addr)
            size = $0; sub(/.*Size: /, "", size); sub(/,.*/, "", size)
            printf "%s %s %s %d %d\n", key[1], key[2], key[3], hex(addr), hex(size)
        }
    ' <<<"$headers"
}

# Bytes of a resource's data, as unsigned decimals: ADDRESS OFFSET COUNT.
resource_bytes() {
    local address=$1 offset=$2 count=$3
    local base section
    base=$((0x$(awk '/Resource Directory \[\.rsrc\]/ { print $3; exit }' <<<"$headers")))
    [ -n "$base" ] || fail "no resource section"
    section=$(mktemp)
    "$objcopy" -O binary --only-section=.rsrc "$exe" "$section"
    od -An -tu1 -v -j $((address - base + offset)) -N "$count" "$section" | tr -s ' \n' ' '
    rm -f "$section"
}

resource_text() {
    local address=$1 size=$2
    local base section
    base=$((0x$(awk '/Resource Directory \[\.rsrc\]/ { print $3; exit }' <<<"$headers")))
    section=$(mktemp)
    "$objcopy" -O binary --only-section=.rsrc "$exe" "$section"
    dd if="$section" bs=1 skip=$((address - base)) count="$size" status=none
    rm -f "$section"
}

case $check in
format)
    format=$("$objdump" -f "$exe")
    case $arg in
    i386) want_format=pei-i386 want_architecture=i386 want_magic='010b	(PE32)' ;;
    x86-64) want_format=pei-x86-64 want_architecture=i386:x86-64 want_magic='020b	(PE32+)' ;;
    *) fail "unknown architecture $arg" ;;
    esac
    grep -q "file format $want_format\$" <<<"$format" || fail "not $want_format: $format"
    grep -q "^architecture: $want_architecture," <<<"$format" || fail "not $want_architecture: $format"
    grep -q "^Magic[[:space:]]*$want_magic" <<<"$headers" || fail "not $want_magic"
    grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a Windows GUI program"
    ;;
imports)
    # DLLs that every Windows since 7 ships; a C++ runtime or threads DLL would be missing on a
    # fresh machine.
    system_dlls='^(kernel32|user32|gdi32|comctl32|msvcrt|advapi32|shell32|ole32|oleaut32|uxtheme|winmm)\.dll$'
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
    [ -n "$dlls" ] || fail "no import table"
    while read -r dll; do
        tr 'A-Z' 'a-z' <<<"$dll" | grep -Eq "$system_dlls" || fail "imports $dll, which Windows does not ship"
    done <<<"$dlls"
    echo "imports: $(tr '\n' ' ' <<<"$dlls")"
    ;;
manifest)
    read -r _ _ _ address size < <(resources | awk '$1 == 24 && $2 == 1 && $3 == 1041') ||
        fail "no manifest (type 24, id 1) in language 1041; resources: $(resources | tr '\n' ';')"
    manifest=$(resource_text "$address" "$size" | tr -s ' \t\r\n' ' ')
    for wanted in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
        'processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"' \
        'requestedExecutionLevel level="asInvoker" uiAccess="false"' \
        "assemblyIdentity type=\"win32\" name=\"$arg\" version=\"$arg2\"" \
        '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>'; do
        grep -qF "$wanted" <<<"$manifest" || fail "manifest lacks $wanted"
    done
    ;;
icon)
    read -r _ _ _ address size < <(resources | awk '$1 == 14 && $2 == "MAINICON"') ||
        fail "no icon group MAINICON; resources: $(resources | tr '\n' ';')"
    # The group: reserved, type 1, count; then per image width, height, ... and its RT_ICON id.
    read -r -a group <<<"$(resource_bytes "$address" 0 20)"
    [ "${group[2]}" -eq 1 ] && [ "${group[4]}" -eq 1 ] && [ "${group[5]}" -eq 0 ] ||
        fail "MAINICON is not a group of one image: ${group[*]}"
    [ "${group[6]}" -eq 32 ] && [ "${group[7]}" -eq 32 ] ||
        fail "MAINICON's image is ${group[6]}x${group[7]}, not 32x32"
    image_id=$((group[18] + 256 * group[19]))
    read -r _ _ _ image_address _ < <(resources | awk -v id="$image_id" '$1 == 3 && $2 == id') ||
        fail "MAINICON's image $image_id is missing"
    # The image itself: a bitmap header (width, then twice the height for its mask) or a PNG.
    read -r -a image <<<"$(resource_bytes "$image_address" 0 24)"
    if [ "${image[0]}" -eq 40 ]; then
        [ "${image[4]}" -eq 32 ] && [ "${image[8]}" -eq 64 ] ||
            fail "MAINICON's bitmap is not 32x32: ${image[*]}"
    elif [ "${image[1]}" -eq 80 ] && [ "${image[2]}" -eq 78 ] && [ "${image[3]}" -eq 71 ]; then
        [ "${image[19]}" -eq 32 ] && [ "${image[23]}" -eq 32 ] ||
            fail "MAINICON's PNG is not 32x32: ${image[*]}"
    else
        fail "MAINICON's image is neither a bitmap nor a PNG: ${image[*]}"
    fi
    ;;
version)
    read -r _ _ _ address size < <(resources | awk '$1 == 16 && $2 == 1') ||
        fail "no version resource (type 16, id 1); resources: $(resources | tr '\n' ';')"
    # Its texts are UTF-16: without the zero bytes each key runs straight into its value.
    version=$(resource_text "$address" "$size" | tr -d '\0')
    for wanted in "ProductName$arg" "FileVersion$arg2" "ProductVersion$arg2"; do
        grep -qaF "$wanted" <<<"$version" || fail "version resource lacks $wanted"
    done
    ;;
size)
    limit=${size_limits[$arg]:-}
    [ -n "$limit" ] || fail "unknown architecture $arg"
    bytes=$(stat -c %s "$exe")
    echo "size: $bytes bytes, limit $limit ($((bytes * 100 / limit)) %)"
    [ "$bytes" -le "$limit" ] || fail "$bytes bytes, over the limit of $limit"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
