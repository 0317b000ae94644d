# Sourced by the check scripts: the built programs, built first when they are
# missing (VEX_BUILD names the build folder, default build/release), a scratch
# folder removed on exit, and the count of failed checks.
build=${VEX_BUILD:-build/release}
vexlist="$build/decoder/vexlist"
vexpack="$build/encoder/vexpack"
if [ ! -x "$vexlist" ] || [ ! -x "$vexpack" ]; then
  cmake --preset release -B "$build" >/dev/null
  cmake --build "$build" -j2 --target vexlist vexpack
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
