#!/usr/bin/env bash
# Lyrovia installed: `cmake --install` into a scratch prefix (through DESTDIR), then the Debian package.
# Checks the layout and launchers, that nothing points back into the build tree, every command's --help
# and man page, the desktop entry and AppStream metadata (their validators), the icons, the file types
# and the default application for a karaoke file (through the shared MIME database and xdg-mime), the
# package's contents and dependencies, and that the installed program starts under Xvfb and hands a
# second file to its running copy.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
check() { echo "ok: $*"; }

# The desktop tools read and write only the scratch folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

DESTDIR=$work/root cmake --install "$build" --prefix /usr --strip >"$work/install.log"
root=$work/root/usr
program=$root/lib/lyrovia

# --- layout and launchers
[ -x "$program/lyrovia" ] || fail "the program is not in lib/lyrovia"
[ -f "$program/libZELDMUS32.so" ] || fail "the engine library is not beside the program"
[ -f "$program/libDiscora.so" ] || fail "the burn library is not beside the program"
commands=()
for link in "$root"/bin/*; do
    name=$(basename "$link")
    [ -L "$link" ] || fail "bin/$name is not a link"
    [ "$(readlink -f "$link")" = "$program/$name" ] || fail "bin/$name points to $(readlink "$link")"
    commands+=("$name")
done
[[ " ${commands[*]} " == *" lyrovia "* ]] || fail "no bin/lyrovia"
for expected in lyrovia-play lyrovia-export lyrovia-burn lyrovia-inspect; do
    [[ " ${commands[*]} " == *" $expected "* ]] || fail "no bin/$expected"
done
for unwanted in lyrovia-songgen engine_bench export_bench; do
    [ ! -e "$program/$unwanted" ] || fail "$unwanted (a build or test tool) was installed"
done
"$root/bin/lyrovia-help" --list | grep -q '^index.html' || fail "the installed help has no index page"
[ -f "$program/TVTips.ini" ] && [ -f "$program/shortcuts.txt" ] || fail "the tips or the shortcut list were not installed"
check "program folder, its data files and ${#commands[@]} launchers"

# --- nothing of the build tree: libraries are found beside the program, no file names the build folder
while IFS= read -r -d '' file; do
    head -c 4 "$file" | grep -q $'\x7fELF' || continue
    runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$file") has the run path $runpath"
done < <(find "$program" -type f -print0)
if grep -rlF "$build" "$work/root" >"$work/leaks"; then fail "files name the build tree: $(cat "$work/leaks")"; fi
check "no path of the build tree"

# --- every command: --help answers with its usage; an unknown option gives the usage and fails; a man page
for name in "${commands[@]}"; do
    "$root/bin/$name" --help >"$work/help.out" 2>&1 || fail "$name --help exits $?"
    grep -q "usage: $name" "$work/help.out" || fail "$name --help shows no usage"
    set +e
    "$root/bin/$name" --no-such-option >"$work/bad.out" 2>&1
    status=$?
    set -e
    [ "$status" -ne 0 ] || fail "$name accepts an unknown option"
    grep -q "usage: $name" "$work/bad.out" || fail "$name shows no usage after an unknown option"
    page=$root/share/man/man1/$name.1
    [ -f "$page" ] || fail "no man page for $name"
    man -l "$page" 2>/dev/null | grep -q "$name" || fail "the man page of $name does not render"
done
check "--help, unknown options and man pages of ${commands[*]}"

# --- desktop entry, AppStream metadata, icons
desktop=$root/share/applications/org.lyrovia.lyrovia.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/org.lyrovia.lyrovia.metainfo.xml" || fail "appstreamcli validate"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/lyrovia.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon ${size}x${size}: $(file "$icon")"
done
[ -f "$root/share/icons/hicolor/scalable/apps/lyrovia.svg" ] || fail "no scalable icon"
check "desktop entry, metadata and icons"

# --- file types and the default application, as a desktop sees them
export XDG_DATA_DIRS=$root/share:/usr/share
update-mime-database "$root/share/mime"
update-desktop-database "$root/share/applications"
cp "$source/samples/twinkle_twinkle.kar" "$work/song.kar"
cp "$source/samples/amazing_grace.mid" "$work/song.pfc"
printf '[FILE-LIST]\n0=/music/song.kar\n' >"$work/list.pl"
printf '#!/usr/bin/perl\nprint "hello\\n";\n' >"$work/script.pl"
printf 'RIFF\x10\x00\x00\x00RMIDdata' >"$work/rmid.rmi"
filetype() { XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }
while read -r file want; do
    got=$(filetype "$work/$file")
    [ "$got" = "$want" ] || fail "$file is $got, not $want"
done <<EOF
song.kar audio/x-karaoke
song.pfc application/x-lyrovia-performance
list.pl application/x-lyrovia-playlist
rmid.rmi audio/x-rmid
EOF
[ "$(filetype "$work/script.pl")" != application/x-lyrovia-playlist ] || fail "a Perl script is taken for a playlist"
for type in audio/x-karaoke audio/midi application/x-lyrovia-performance application/x-lyrovia-playlist; do
    default=$(xdg-mime query default "$type")
    [ "$default" = org.lyrovia.lyrovia.desktop ] || fail "the default application for $type is '$default'"
done
check "file types and default application"

# --- the installed program starts under Xvfb, and a second copy hands its file to the first
start_program() {  # program_folder_root
    local bin=$1/bin/lyrovia display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do xwininfo -root -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
    export DISPLAY=$display
    LYROVIA_AUDIO=virtual "$bin" "$work/song.kar" >"$work/program.log" 2>&1 &
    local first=$!
    window_titled "Lyrovia - song.kar" || fail "no window of the installed program ($(cat "$work/program.log"))"
    LYROVIA_AUDIO=virtual timeout 20 "$bin" "$source/samples/amazing_grace.mid" >>"$work/program.log" 2>&1 ||
        fail "the second copy did not end"
    window_titled "Lyrovia - amazing_grace.mid" || fail "the running copy did not open the handed file"
    kill -0 "$first" || fail "the first copy ended"
    kill "$first"
    wait "$first" 2>/dev/null || true
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}
window_titled() {
    for _ in $(seq 200); do
        xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\"" && return 0
        sleep 0.1
    done
    return 1
}
start_program "$root"
check "the installed program starts and takes a file from a second copy"

# --- the Debian package: contents, dependencies, and the program started from its files
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack"
}
deb=$(ls "$work"/package/lyrovia_*.deb)
dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/lyrovia ./usr/lib/lyrovia/lyrovia ./usr/lib/lyrovia/libZELDMUS32.so \
    ./usr/share/applications/org.lyrovia.lyrovia.desktop ./usr/share/mime/packages/lyrovia.xml \
    ./usr/share/metainfo/org.lyrovia.lyrovia.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/lyrovia.png \
    ./usr/share/man/man1/lyrovia.1; do
    grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libfluidsynth3 libsdl2-2.0-0 libburn4 libisofs6 libmp3lame0 libmpg123-0 \
    qt6-qpa-plugins sf2-soundfont-gm gstreamer1.0-plugins-good; do
    [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
start_program "$work/unpacked/usr"
check "the package ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
echo "install_test: all passed"
