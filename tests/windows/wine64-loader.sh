#!/usr/bin/env sh
# Prints the path of the 64-bit Wine loader, the program that starts a 64-bit Windows program
# without the launcher script that looks for 32-bit Wine first: wine64 on the PATH where Wine
# installs one there, else the file of that name that the wine64 package installs (Debian keeps
# it in Wine's library folder). Exits 1, naming the package, when there is none.
loader=$(command -v wine64 2>/dev/null) ||
    loader=$(dpkg-query -L wine64 2>/dev/null | grep '/wine64$' | while read -r file; do
        [ -f "$file" ] && [ -x "$file" ] && echo "$file" && break
    done)
[ -n "$loader" ] || { echo "no 64-bit Wine loader (package wine64)" >&2; exit 1; }
echo "$loader"
