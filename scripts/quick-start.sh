#!/usr/bin/env bash
# The README's first command: install what the build needs where it is
# missing, build vexlist, vexpack and vexdraw with the release workflow, and
# list the sample screen. Where nothing can be installed (no sudo, offline, not
# Debian) the converters are built all the same, and the end says what vexdraw
# needs; running this again once that is installed adds vexdraw to the same
# build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# The toolchain and test framework, then what vexdraw draws with (the libraries
# and the fonts). .ci/run installs the same packages.
build_packages=(cmake ninja-build g++ libgtest-dev libgmock-dev)
drawing_packages=(pkg-config libspng-dev zlib1g-dev console-setup-linux console-data
                  hershey-fonts-data)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${build_packages[@]}" "${drawing_packages[@]}"; do
  installed "$package" || missing+=("$package")
done

if ((${#missing[@]})); then
  as_root=()
  [ "$(id -u)" = 0 ] || as_root=(sudo)
  if ! command -v apt-get >/dev/null || { ((${#as_root[@]})) && ! command -v sudo >/dev/null; }; then
    echo "== cannot install packages here (no apt-get or no sudo); building with what is there"
  else
    echo "== installing: ${missing[*]}"
    # A fresh machine may have no package lists yet: fetch them once and retry.
    "${as_root[@]}" apt-get install -y "${missing[@]}" ||
      { "${as_root[@]}" apt-get update && "${as_root[@]}" apt-get install -y "${missing[@]}"; } ||
      echo "== the packages could not be installed; building with what is there"
  fi
fi

if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null; then
  echo "quick-start: the build needs CMake and Ninja: sudo apt-get install ${build_packages[*]}" >&2
  exit 1
fi

echo "== build (cmake --workflow --preset release)"
cmake --workflow --preset release

# Whether this configuration builds vexdraw, not whether an old build left one behind.
drawing=false
grep -q '^build vexdraw/vexdraw:' build/release/build.ninja && drawing=true
if $drawing; then
  echo "== built vexlist, vexpack and vexdraw in build/release"
else
  echo "== built vexlist and vexpack in build/release"
fi
echo "== the sample screen's listing (./build/release/decoder/vexlist samples/welcome.rip)"
./build/release/decoder/vexlist samples/welcome.rip
if ! $drawing; then
  echo "quick-start: vexdraw was not built; to add it, install what it draws with and run" \
       "this again: sudo apt-get install ${drawing_packages[*]}" >&2
fi
