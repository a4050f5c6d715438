#!/usr/bin/env bash
# Builds the Debian package from a finished build folder as README says (cpack -G DEB) and checks
# it: its contents, its relations, its MIME data, and lintian with the hardening tags.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR
# Exit status: 0 passed, 1 a fault, 77 a needed tool is missing.
set -uo pipefail

build=$1
source=$2
skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v cpack >/dev/null || skip "cpack not found"
command -v dpkg-deb >/dev/null || skip "dpkg-deb not found"
command -v lintian >/dev/null || skip "lintian not found (Debian package lintian)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! out=$(cd "$build" && cpack -G DEB -B "$work" 2>&1); then
  echo "FAIL: cpack"
  echo "$out"
  exit 1
fi
deb=$(ls "$work"/dotshift_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in $work"; ls "$work"; exit 1; }
echo "package: $(basename "$deb")"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for wanted in ./usr/bin/dotshift ./usr/bin/dotshift-cli \
    ./usr/share/applications/dotshift.desktop ./usr/share/mime/packages/dotshift.xml \
    ./usr/share/man/man1/dotshift.1.gz ./usr/share/man/man1/dotshift-cli.1.gz \
    ./usr/share/doc/dotshift/copyright ./usr/share/doc/dotshift/docs/manual/index.html \
    ./usr/share/icons/hicolor/scalable/apps/dotshift.svg; do
  grep -qxF "$wanted" <<<"$contents" || fail "$wanted is not in the package"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in fonts-ipafont-gothic fonts-noto-cjk qt6-translations-l10n; do
  grep -qw "$wanted" <<<"$recommends" || fail "Recommends lacks $wanted: $recommends"
done

# The MIME data installed is the one the MIME test checks.
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
cmp -s "$work/root/usr/share/mime/packages/dotshift.xml" "$source/packaging/dotshift-mime.xml" ||
  fail "the installed MIME data differs from packaging/dotshift-mime.xml"

# What the installed README and manual show resolves inside the package: no broken image.
doc=$work/root/usr/share/doc/dotshift
for image in $(grep -oE '\]\(docs/[^)]+\.png\)' "$source/README.md" | sed -E 's/^\]\(//; s/\)$//'); do
  [ -f "$doc/$image" ] || fail "README's image $image is not installed beside it"
done
for image in $(grep -oE 'src="[^"]+"' "$doc/docs/manual/index.html" | sed -E 's/^src="//; s/"$//'); do
  [ -f "$doc/docs/manual/$image" ] || fail "the manual's image $image is not installed"
done

# lintian: no error and no hardening tag of any severity (some are only "I:"). The placeholder maintainer address is an error of
# its own (in the control data and the changelog) until DOTSHIFT_CONTACT names a real one.
report=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1)
echo "$report"
errors=$(grep -E '^E: ' <<<"$report" | grep -vE ' bogus-mail-host(-in-debian-changelog)? ')
hardening=$(grep -E '^[EWI]: .* hardening-' <<<"$report")
[ -z "$errors" ] || fail "lintian errors: $errors"
[ -z "$hardening" ] || fail "lintian hardening warnings: $hardening"
exit $failed
