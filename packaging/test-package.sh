#!/bin/sh
# Builds the Debian package from a build tree and checks it as a user's system
# would see it: its files, its control fields, the desktop data inside it, and
# the command-line tool run from the unpacked package.
#   test-package.sh BUILD_DIR VERSION APP_ID "BINARY..."
# Needs dpkg-dev, desktop-file-utils, appstream, libxml2-utils and man-db.
set -u
build_dir=$1
version=$2
app_id=$3
binaries=$4

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Packaging into a directory of our own keeps the build tree untouched and
# lets the test run beside others.
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/brivon-sequencer_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    ls -l "$work/out" >&2
    echo "FAIL: no package named $(basename "$deb")" >&2
    exit 1
fi

has_gui=false
case " $binaries " in *" brivon-sequencer "*) has_gui=true ;; esac

# Files in the package.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/contents"
expect_file() {
    grep -qx "./$1" "$work/contents" || fail "package lacks /$1"
}
for binary in $binaries; do
    expect_file "usr/bin/$binary"
done
expect_file usr/share/mime/packages/brivon-sequencer.xml
expect_file usr/share/man/man1/brivon-seq.1.gz
expect_file usr/share/bash-completion/completions/brivon-seq
expect_file usr/share/doc/brivon-sequencer/examples/worked-example.bvq
if $has_gui; then
    expect_file usr/share/man/man1/brivon-sequencer.1.gz
    expect_file "usr/share/applications/$app_id.desktop"
    expect_file "usr/share/metainfo/$app_id.metainfo.xml"
    expect_file "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    # Every translation of the source tree, compiled.
    for po in "$(dirname "$0")"/../po/*.po; do
        [ -e "$po" ] || continue
        expect_file "usr/share/locale/$(basename "$po" .po)/LC_MESSAGES/brivon-sequencer.mo"
    done
    expect_file usr/share/locale/de/LC_MESSAGES/brivon-sequencer.mo
    for size in 16 22 24 32 48 64 128 256; do
        expect_file "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    done
fi
if grep -q -v -e '^\./usr/' -e '^\./$' "$work/contents"; then
    fail "package installs outside /usr: $(grep -v -e '^\./usr/' -e '^\./$' "$work/contents" | tr '\n' ' ')"
fi

# Control fields.
field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = brivon-sequencer ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "Brivon Sequencer developers <dev@brivon.org>" ] ||
    fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Description)" ] || fail "no Description"
dpkg-deb -f "$deb" | grep -e 'example\.' -e '\.example' && fail "a placeholder domain in the control fields above"
depends=$(field Depends)
# The binaries' libraries must be resolved into package dependencies.
expect_dependency() {
    printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$1" ||
        fail "Depends lacks $1: '$depends'"
}
expect_dependency 'libc6 (>= '
expect_dependency 'libstdc++6 (>= '
if $has_gui; then
    expect_dependency 'libwx'
fi

# The unpacked package.
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
share="$root/usr/share"

for binary in $binaries; do
    if ldd "$root/usr/bin/$binary" | grep -q 'not found'; then
        fail "$binary needs libraries that are not installed: $(ldd "$root/usr/bin/$binary" | grep 'not found')"
    fi
done

"$root/usr/bin/brivon-seq" --help >"$work/help.out" 2>"$work/help.err"
status=$?
[ "$status" -eq 0 ] || fail "brivon-seq --help exited with $status: $(cat "$work/help.err")"
grep -qi usage "$work/help.out" || fail "brivon-seq --help printed no usage: $(cat "$work/help.out")"
for command in time compile check normalize signal decode; do
    grep -qw "$command" "$work/help.out" || fail "brivon-seq --help does not mention '$command'"
done

"$root/usr/bin/brivon-seq" --version >"$work/version.out" 2>&1 || fail "brivon-seq --version failed: $(cat "$work/version.out")"
[ "$(cat "$work/version.out")" = "brivon-seq $version" ] ||
    fail "brivon-seq --version printed '$(cat "$work/version.out")', expected 'brivon-seq $version'"

# The example the manual page's examples use, read by the packaged tool.
"$root/usr/bin/brivon-seq" check "$share/doc/brivon-sequencer/examples/worked-example.bvq" >"$work/check.out" 2>&1 ||
    fail "brivon-seq check on the packaged worked example failed: $(cat "$work/check.out")"

# The installed completion, tried against the installed tool; 77 means bash is missing.
"$(dirname "$0")/test-completion.sh" "$share/bash-completion/completions/brivon-seq" "$root/usr/bin/brivon-seq" \
    >"$work/completion.log" 2>&1
status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the installed completion: $(cat "$work/completion.log")"

for page in "$share"/man/man1/*.1.gz; do
    gzip -t "$page" || fail "$(basename "$page") is not a valid gzip file"
    if ! MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/man.out" 2>"$work/man.err" ||
        [ -s "$work/man.err" ]; then
        fail "$(basename "$page") does not render cleanly: $(cat "$work/man.err")"
    fi
    grep -q WARNING "$work/man.out" || fail "$(basename "$page") has no WARNING section"
    grep -q "photosensitive" "$work/man.out" || fail "$(basename "$page") does not warn about photosensitive epilepsy"
    grep -q "@PROJECT_VERSION@" "$work/man.out" && fail "$(basename "$page") has an unconfigured version"
    grep -q "Brivon Sequencer $version" "$work/man.out" || fail "$(basename "$page") does not name version $version"
done

xmllint --noout "$share/mime/packages/brivon-sequencer.xml" || fail "the file type definition is not well-formed XML"
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/brivon-sequencer.xml" "$work/mime/packages/"
# Pointing the search path at the temporary database keeps the tool quiet.
if ! XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || [ -s "$work/mime.log" ]; then
    fail "update-mime-database rejects the file type: $(cat "$work/mime.log")"
fi
grep -q 'application/x-brivon-sequence:\*\.bvq$' "$work/mime/globs2" ||
    fail "the file type does not claim *.bvq"
grep -q '<BrivonSequencer' "$work/mime/magic" ||
    fail "the file type does not recognise files by their first element"

if $has_gui; then
    desktop-file-validate "$share/applications/$app_id.desktop" ||
        fail "the desktop entry does not validate"
    appstreamcli validate-tree --no-net --pedantic "$root" >"$work/appstream.log" 2>&1 || {
        cat "$work/appstream.log" >&2
        fail "the AppStream metainfo does not validate"
    }
    # The newest release named in the metainfo is the packaged version.
    newest=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' \
        "$share/metainfo/$app_id.metainfo.xml")
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the package $version"
    # One id names the component, its desktop entry and its icon.
    component=$(xmllint --xpath 'string(/component/id)' "$share/metainfo/$app_id.metainfo.xml")
    [ "$component" = "$app_id" ] || fail "the metainfo's id is '$component', not $app_id"
    launchable=$(xmllint --xpath 'string(/component/launchable)' "$share/metainfo/$app_id.metainfo.xml")
    [ "$launchable" = "$app_id.desktop" ] || fail "the metainfo launches '$launchable', not $app_id.desktop"
    grep -qx "Icon=$app_id" "$share/applications/$app_id.desktop" || fail "the desktop entry's icon is not $app_id"
    # Placeholder domains have no place in what the package says about itself.
    if grep -l -e 'example\.' -e '\.example' "$share/applications/$app_id.desktop" \
        "$share/metainfo/$app_id.metainfo.xml"; then
        fail "a placeholder domain in the files above"
    fi
    for size in 16 22 24 32 48 64 128 256; do
        png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        # Width and height are the two big-endian words after the IHDR tag.
        dimensions=$(od -An -tu1 -j16 -N8 "$png" |
            awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
        [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
    done
    xmllint --noout "$share/icons/hicolor/scalable/apps/$app_id.svg" ||
        fail "the scalable icon is not well-formed"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "package $(basename "$deb") passed all checks"
