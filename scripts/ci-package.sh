#!/usr/bin/env bash
# The way a user gets the tools: the README's install commands build the
# Debian package and install it; the installed programs must then convert the
# shipped samples exactly, the man pages must pass both linters, and the
# package must go away cleanly. Runs as root (CI does); a copy of the package
# that is installed already is replaced and removed as well.
set -euo pipefail
cd "$(dirname "$0")/.."

package=vex-ripscrip
examples=/usr/share/doc/$package/examples
work=$(mktemp -d)
installed_here=false
cleanup() {
  rm -rf "$work"
  # A failed check must not leave the package behind for the next run.
  if $installed_here; then apt-get remove -y -qq --purge "$package" >/dev/null 2>&1 || true; fi
}
trap cleanup EXIT

fail() {
  echo "ci-package: $*" >&2
  exit 1
}

# The linters, and dpkg-shlibdeps for the package's dependencies.
missing=()
for tool in mandoc:mandoc man:man-db dpkg-shlibdeps:dpkg-dev lintian:lintian; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
fi

# Both linters, on a page as it stands in the source or as it was installed.
lint_man_page() {
  local page=$1 report
  report=$(mandoc -Tlint -W warning "$page" 2>&1) || true
  [ -z "$report" ] || fail "mandoc -Tlint on $page:"$'\n'"$report"
  report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  [ -z "$report" ] || fail "man --warnings on $page:"$'\n'"$report"
}

echo "== man pages: mandoc -Tlint and man --warnings"
for page in docs/man/*.1; do lint_man_page "$page"; done

echo "== build the package (the README's install commands)"
rm -rf build/package
cmake --workflow --preset package
debs=(build/package/${package}_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $deb"
dpkg-deb --field "$deb" Package Version Depends

export DEBIAN_FRONTEND=noninteractive
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  echo "== removing the $package installed before"
  apt-get remove -y -qq --purge "$package"
fi

echo "== install it"
installed_here=true
apt-get install -y -qq "./$deb"
[ "$(command -v vexlist)" = /usr/bin/vexlist ] || fail "vexlist is not on the PATH"
[ "$(command -v vexpack)" = /usr/bin/vexpack ] || fail "vexpack is not on the PATH"
[ "$(command -v vexdraw)" = /usr/bin/vexdraw ] || fail "vexdraw is not on the PATH"

echo "== run the installed programs on the samples"
for sample in logo buttons menu; do
  vexpack "$examples/$sample.lst" >"$work/$sample.rip" 2>"$work/console"
  cmp "$work/$sample.rip" "samples/$sample.rip" || fail "vexpack $sample.lst differs from samples/$sample.rip"
  grep -q 'VEXPACK.EXE v1.10' "$work/console" || fail "vexpack showed no banner"
  tail -c 7 "$work/console" | cmp -s - <(printf 'Done.\r\n') || fail "vexpack did not end with Done."

  vexlist "$work/$sample.rip" >"$work/$sample.lst" 2>"$work/console"
  grep -q 'VEXLIST.EXE v1.10' "$work/console" || fail "vexlist showed no banner"
  # A listing placed with RIP.TRANSLATE comes back with its coordinates moved.
  if ! grep -q RIP.TRANSLATE "samples/$sample.lst"; then
    cmp "$work/$sample.lst" "samples/$sample.lst" || fail "vexlist $sample.rip differs from samples/$sample.lst"
  fi
  echo "$sample: vexpack and vexlist give the shipped files"
done

# Move the logo right by 40 pixels: every x grows by 40, nothing else changes.
{ printf 'RIP.TRANSLATE (40,0)\r\n'; cat "$examples/logo.lst"; } >"$work/moved.lst"
vexpack "$work/moved.lst" 2>/dev/null >"$work/moved.rip"
vexlist "$work/moved.rip" 2>/dev/null >"$work/moved-back.lst"
grep -q '^RIP.LINE (310,170,365,170)' "$work/moved-back.lst" || fail "the moved logo's E bar is not 40 pixels right"

echo "== options, standard input and a screen's text"
for program in vexlist vexpack; do
  [ "$($program --version 2>&1)" = "$program 1.10" ] || fail "$program --version: '$($program --version 2>&1)'"
  $program --help 2>&1 | head -n 1 | grep -q "^Usage: $program " || fail "$program --help shows no usage"
  status=0
  $program --frob >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" = 1 ] &&
    grep -q -- "'--frob'" "$work/err" || fail "$program --frob: status $status, '$(cat "$work/err")'"
done
# The board's text survives a trip through a listing kept with -k, by pipes.
vexlist -k "$examples/board.rip" 2>/dev/null | vexpack - 2>/dev/null >"$work/board.rip"
cmp "$work/board.rip" samples/board.rip || fail "vexlist -k | vexpack - does not give board.rip back"
echo "--help, --version, a wrong option and the board's round trip are right"

echo "== draw a sample with the installed vexdraw"
vexdraw "$examples/logo.lst" -o "$work/logo.png" 2>"$work/console" ||
  fail "vexdraw logo.lst failed: $(tr -d '\r' <"$work/console" | tail -1)"
tail -c 7 "$work/console" | cmp -s - <(printf 'Done.\r\n') || fail "vexdraw did not end with Done."
# A 640x350 PNG of 4-bit palette indices: width, height, depth and colour type of its header.
[ "$(od -An -tx1 -j12 -N14 "$work/logo.png" | tr -d ' \n')" = 49484452000002800000015e0403 ] ||
  fail "vexdraw's picture is not a 640x350 indexed PNG"
vexdraw -o - "samples/logo.rip" 2>/dev/null | cmp -s - "$work/logo.png" ||
  fail "vexdraw draws logo.rip and logo.lst differently"
[ "$(vexdraw --which 120,70 "$examples/logo.lst" 2>/dev/null | tr -d '\r')" = "line 3: RIP.BAR (100,50,540,300)" ] ||
  fail "vexdraw --which 120,70 does not name the logo's RIP.BAR"
echo "vexdraw: the logo drawn from its listing and from its screen alike"

status=0
vexlist "$work/no-such-file.rip" >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/out")" = "Could not open input file." ] ||
  fail "vexlist on a missing file: status $status, output '$(cat "$work/out")'"
status=0
vexpack >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] && [ "$(tr -d '\r' <"$work/out")" = "Unable to open INPUT file." ] ||
  fail "vexpack without argument: status $status, output '$(cat "$work/out")'"

echo "== installed man pages"
# Some minimal images tell dpkg to leave man pages out; then there is nothing to read.
if grep -qs 'path-exclude[= ]*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "dpkg is set to leave out /usr/share/man here: not checked"
else
  for program in vexlist vexpack vexdraw; do
    page=$(man -w "$program")
    [ "$page" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program gives '$page'"
    lint_man_page "$page"
  done
  echo "man -w finds every page; all lint clean"
fi

echo "== copyright, changelog and lintian"
[ -f "/usr/share/doc/$package/copyright" ] || fail "/usr/share/doc/$package/copyright is missing"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "/usr/share/doc/$package/copyright" || fail "the copyright file is not in the machine-readable format"
# A native package's changelog, its newest entry the package's version.
changelog=/usr/share/doc/$package/changelog.gz
[ -f "$changelog" ] || fail "$changelog is missing"
version=$(dpkg-deb --field "$deb" Version)
zcat "$changelog" | head -n 1 | grep -q "^$package ($version) " ||
  fail "the changelog's newest entry is not version $version: $(zcat "$changelog" | head -n 1)"
# Errors and warnings fail the check; the informational tags are only shown.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"

echo "== remove it"
apt-get remove -y -qq --purge "$package"
installed_here=false
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
  fail "$package is still installed"
for path in /usr/bin/vexlist /usr/bin/vexpack /usr/bin/vexdraw /usr/share/man/man1/vexlist.1.gz \
  /usr/share/man/man1/vexpack.1.gz /usr/share/man/man1/vexdraw.1.gz "/usr/share/doc/$package"; do
  [ ! -e "$path" ] || fail "$path is left after removal"
done
echo "== package installed, used and removed cleanly"
