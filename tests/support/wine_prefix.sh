# Sourced by the tests that run the Windows programs under Wine with a window.
# private_wine_prefix: the test gets a Wine prefix of its own, made from $WINEPREFIX as it was
# made for the run ($WINEPREFIX-made, where nothing runs) and put in its place: Wine's programs
# and libraries shared through hard links (Wine only reads them once made), everything else (the
# registry, win.ini, the users' folders) copied. Its programs have a Wine server of their own, so
# that tests side by side neither wait for nor end each other's programs, nor open windows on a
# desktop another test's X server made; what a test sets (the sound drivers, the desktop's scale)
# stays in its prefix.
# remove_private_wine_prefix: ends its programs and its Wine server, then removes it (the caller's
# cleanup). The server is waited for: Wine finds a prefix's server by the number of the prefix's
# folder on the disk, which a folder made next may take over.
private_wine_prefix() {
    local shared=${WINEPREFIX:?WINEPREFIX names no Wine prefix}
    [ -f "$shared/system.reg" ] || fail "no Wine prefix in $shared"
    private_prefix="$shared-$(basename "$0" .sh)-$$"
    # The prefix as it was made; the run's own has the other tests' files coming and going.
    [ -f "$shared-made/system.reg" ] && shared=$shared-made
    rm -rf "$private_prefix"
    # Beside the shared prefix, on the same file system, so that the links can be made; where they
    # cannot, a whole copy.
    cp -al "$shared" "$private_prefix" 2>/dev/null || {
        rm -rf "$private_prefix"
        cp -a "$shared" "$private_prefix" || fail "cannot copy the Wine prefix $shared"
    }
    (cd "$private_prefix" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
        -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.ax' -o -iname '*.nls' \) \
        -exec cp --remove-destination "$shared/{}" "{}" \;) || fail "cannot copy the Wine prefix $shared"
    export WINEPREFIX=$private_prefix
}

# own_user_folders PREFIX: Wine links the Desktop, Documents, Pictures and the rest of a new
# prefix's user to the home folder of whoever made it; a test's prefix has folders of its own
# there instead, so that what a game under test saves (F12's pictures) stays in the test's prefix,
# and a test clearing such a folder clears nothing of the machine's user.
own_user_folders() {
    local link
    for link in "$1"/drive_c/users/*/*; do
        [ -L "$link" ] || continue
        rm "$link" && mkdir "$link" || return 1
    done
}

remove_private_wine_prefix() {
    [ -n "${private_prefix:-}" ] || return 0
    WINEPREFIX=$private_prefix wineserver -k 2>/dev/null
    WINEPREFIX=$private_prefix wineserver -w 2>/dev/null
    rm -rf "$private_prefix"
}
