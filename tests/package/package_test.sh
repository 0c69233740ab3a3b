#!/bin/bash
# Builds the Debian package from a build folder, as `cpack -G DEB` does, and
# checks what it holds: the four programs (each answering --version without a
# display), their man pages, the desktop entry, the icon and the demo, and the
# dependencies dpkg-shlibdeps found beside the plugins named by hand.
#
# Usage: package_test.sh BUILD_DIR
# The package is built uncompressed into a folder of its own: compressing
# tens of megabytes of sanitizer binaries would cost minutes and prove
# nothing about the contents.
set -euo pipefail
build=$(cd "$1" && pwd)
out="$build/package-test"
rm -rf "$out"
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$out/cpack.log" 2>&1) ||
  { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$out"/corvant_*.deb)
[ -f "${debs[0]}" ] || fail "no corvant_*.deb in $out"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(
  ./usr/share/applications/corvant.desktop
  ./usr/share/icons/hicolor/scalable/apps/corvant.svg
  ./usr/share/corvant/demo/demo.ini
)
programs=(corvant corvant-check corvant-scramble corvant-server)
for p in "${programs[@]}"; do
  expected+=("./usr/bin/$p" "./usr/share/man/man1/$p.1.gz")
done
for path in "${expected[@]}"; do
  grep -qxF -- "$path" <<<"$contents" || fail "the package lacks $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
# libqt6widgets6 comes from dpkg-shlibdeps; the rest are loaded, not linked.
for dep in libqt6widgets6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good libqt6sql6-sqlite; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"

root="$out/root"
dpkg-deb -x "$deb" "$root"
for p in "${programs[@]}"; do
  gzip -t "$root/usr/share/man/man1/$p.1.gz" || fail "$p.1.gz is not whole"
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$p" --version) ||
    fail "$p --version failed"
  grep -qE "^$p [0-9]" <<<"$version" || fail "$p --version printed '$version'"
done
grep -qx 'Exec=corvant %f' "$root/usr/share/applications/corvant.desktop" || fail "corvant.desktop does not run corvant"
echo "ok: $(basename "$deb"), $(wc -l <<<"$contents") entries"
