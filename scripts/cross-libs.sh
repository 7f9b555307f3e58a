#!/usr/bin/env bash
# The libraries the gateway and the CLI link (libmosquitto, SQLite, toml++,
# cpp-httplib) and what they need (OpenSSL, zlib, brotli), for an ARM
# cross-build: Debian's own packages of the target architecture, fetched
# by apt-get with a package list of their own and unpacked into a folder,
# not installed. The host
# keeps its single dpkg architecture and its apt state; the cross toolchain
# files find the folder (cmake/linux-cross.cmake), and dpkg-shlibdeps takes
# the packages' shlibs from it (packaging/cross_depends.cmake).
#
# Usage: cross-libs.sh TRIPLE [DIR]    DIR defaults to build-cross-libs/TRIPLE
set -euo pipefail
triple=$1
case $triple in
  aarch64-linux-gnu) architecture=arm64 ;;
  arm-linux-gnueabihf) architecture=armhf ;;
  *) echo "cross-libs.sh: no Debian architecture for $triple" >&2; exit 2 ;;
esac
dir=${2:-$(cd "$(dirname "$0")/.." && pwd)/build-cross-libs/$triple}
packages=(libmosquitto-dev libmosquitto1 libsqlite3-dev libsqlite3-0 libssl3 libssl-dev
  libcpp-httplib-dev libcpp-httplib0.11 libbrotli-dev libbrotli1 zlib1g-dev zlib1g
  libtomlplusplus-dev libtomlplusplus3)
stamp="$architecture ${packages[*]}"
if [[ -f $dir/complete && $(cat "$dir/complete") == "$stamp" ]]; then
  exit 0
fi

rm -rf "$dir"
apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dir/debs" "$dir/root"
touch "$apt/status"
options=(-q -o "Dir::State::Lists=$apt/lists" -o "Dir::State::Status=$apt/status"
  -o "Dir::Cache=$apt/cache" -o "APT::Architecture=$architecture"
  -o "APT::Architectures::=$architecture" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root)
apt-get "${options[@]}" update >/dev/null
(cd "$dir/debs" && apt-get "${options[@]}" download "${packages[@]}" >/dev/null)
: >"$dir/shlibs"
for deb in "$dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$dir/root"
  control=$(mktemp -d)
  dpkg-deb -e "$deb" "$control"
  # The libraries' dependency lines, for dpkg-shlibdeps' shlibs.local.
  if [[ -f $control/shlibs ]]; then grep -v '^udeb:' "$control/shlibs" >>"$dir/shlibs"; fi
  rm -rf "$control"
done
# zlib1g still ships /lib/TRIPLE: joined to /usr/lib as on a merged-/usr
# system, so that one folder holds every library.
if [[ -d $dir/root/lib ]]; then
  cp -a "$dir/root/lib/." "$dir/root/usr/lib/"
  rm -rf "$dir/root/lib"
fi
rm -rf "$apt"
echo "$stamp" >"$dir/complete"
echo "cross-libs: ${packages[*]} for $architecture in $dir"
