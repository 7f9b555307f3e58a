#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when they
# are missing. Needs root (apt-get) only when something must be installed.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format llvm libclang-rt-14-dev python3 googletest libgtest-dev libcli11-dev nlohmann-json3-dev
  libtomlplusplus-dev libmosquitto-dev libsqlite3-dev mosquitto mosquitto-clients
  libcpp-httplib-dev libssl-dev curl
  pkg-config python3-pip python3-venv python3-setuptools python3-wheel python3-pytest mypy mono-mcs tshark
  groff-base zsh)
# groff-base renders the man pages in the tests, zsh runs the completion
# scripts there (bash is the machine's own).
# openssl makes the CA and the broker's certificate of the gateway's TLS tests.
packages+=(openssl)
# The Prometheus client's parser reads the web face's metrics in its tests.
packages+=(python3-prometheus-client)
# Node.js and npm run the LLRP client test. A machine that has them from
# elsewhere (their npm is not Debian's) keeps them: Debian's npm would not
# install beside that nodejs.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
# Headless Chromium and Firefox run the dashboard's test (puppeteer-core
# drives them; npm brings no browser of its own).
# They run in a network namespace with only a loopback (unshare, ip).
packages+=(chromium firefox-esr util-linux iproute2)
if [[ "${QUORLIN_WINDOWS:-1}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64)
fi
# The aarch64 and armhf cross-builds and the emulator their tests run under.
if [[ "${QUORLIN_ARM:-1}" == 1 ]]; then
  packages+=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)
fi
# The Debian packages (CPack, dpkg-shlibdeps, lintian) and the .NET package.
packages+=(dpkg-dev fakeroot lintian mono-runtime nuget)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) == 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The gateway's libraries for the cross-builds, unpacked from the target's
# Debian packages into build-cross-libs/ (nothing installed: the host keeps
# its one dpkg architecture).
if [[ "${QUORLIN_ARM:-1}" == 1 ]]; then
  for triple in aarch64-linux-gnu arm-linux-gnueabihf; do
    "$(dirname "$0")/cross-libs.sh" "$triple"
  done
fi
