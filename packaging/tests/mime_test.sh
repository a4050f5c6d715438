#!/usr/bin/env bash
# Checks that the NC program MIME type wins for G-code text and loses to the types it shares
# globs with when the content is theirs (NetCDF for *.nc, a ROM image for *.ngc).
#
# Two databases are built in a temporary folder:
#   installed: the package merged into a copy of the system's packages, as an installed package
#              gives; asked through GIO and, with --qt-query, through Qt's database;
#   user:      the package alone in a user data folder over the system's database; asked through
#              GIO (Qt reads such a folder differently and is not asked).
#
# Usage: mime_test.sh [--qt-query PROGRAM] [path/to/dotshift-mime.xml]
# Exit status: 0 passed, 1 a wrong type, 77 a needed tool is missing.
set -uo pipefail

qt_query=
if [ "${1:-}" = --qt-query ]; then
  qt_query=$2
  shift 2
fi
package=${1:-"$(dirname "$0")/../dotshift-mime.xml"}
system_packages=/usr/share/mime/packages

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v update-mime-database >/dev/null || skip "update-mime-database not found (Debian package shared-mime-info)"
command -v gio >/dev/null || skip "gio not found (Debian package libglib2.0-bin)"
[ -f "$system_packages/freedesktop.org.xml" ] || skip "no shared MIME database in $system_packages"
[ -f "$package" ] || { echo "FAIL: $package not found"; exit 1; }
[ -z "$qt_query" ] || [ -x "$qt_query" ] || { echo "FAIL: $qt_query is not a program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/installed/mime/packages" "$work/user/mime/packages" "$work/empty" "$work/files"
for xml in "$system_packages"/*.xml; do
  [ "$(basename "$xml")" = dotshift.xml ] || cp "$xml" "$work/installed/mime/packages/"
done
cp "$package" "$work/installed/mime/packages/dotshift.xml"
cp "$package" "$work/user/mime/packages/dotshift.xml"
for db in installed user; do
  if ! out=$(update-mime-database "$work/$db/mime" 2>&1 >/dev/null); then
    echo "FAIL: update-mime-database rejected the package ($db):"
    echo "$out"
    exit 1
  fi
done

# name|expected type|content as a printf format
cases=(
  "part.nc|text/x-nc-program|%%\r\nO0001\r\nG00 X1.0 Y2.0\r\n"
  "PART.NC|text/x-nc-program|%%\r\nO0001\r\nG00 X1.0 Y2.0\r\n"
  "plain.nc|text/x-nc-program|G01 X1250 Y-500 F300\n"
  "cp932.nc|text/x-nc-program|(\x83\x5c\x83\x74\x83\x67) G01 X1250\r\n"
  "part.ngc|text/x-nc-program|%%\nG21 G90\nG00 X1.0 Y2.0\n"
  "part.tap|text/x-nc-program|%%\r\nO0001\r\nG00 X1.0\r\n"
  "part.nc1|text/x-nc-program|G00 X1.0\r\n"
  "part.ncd|text/x-nc-program|G00 X1.0\r\n"
  "part.cnc|text/x-nc-program|G00 X1.0\r\n"
  "part.eia|text/x-nc-program|G00 X1.0\r\n"
  "part.ptp|text/x-nc-program|G00 X1.0\r\n"
  "classic.nc|application/x-netcdf|CDF\001\000\000\000\000\000\000\000\012\000\000\000\001"
  "offset64.nc|application/x-netcdf|CDF\002\000\000\000\000\000\000\000\012\000\000\000\001"
  "netcdf4.nc|application/x-netcdf|\211HDF\r\n\032\n\000\000\000\000\000\010\010\000\004\000\020\000"
  "data.h5|application/x-hdf|\211HDF\r\n\032\n\000\000\000\000\000\010\010\000\004\000\020\000"
  "rom.ngc|application/x-neo-geo-pocket-color-rom| LICENSED BY SNK CORPORATION\000\000\000\000\000\000\000\020\000\000\000"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name _ content <<<"$case"
  # shellcheck disable=SC2059  # the content is a printf format on purpose
  printf "$content" >"$work/files/$name"
done

gio_type() {
  GIO_USE_VFS=local gio info -a standard::content-type "$1" 2>&1 |
    sed -n 's/^ *standard::content-type: //p'
}
qt_type() {
  "$qt_query" "$1" 2>&1
}

failed=0
check() {  # database reader NAME=VALUE...
  local db=$1 reader=$2
  shift 2
  for case in "${cases[@]}"; do
    IFS='|' read -r name expected _ <<<"$case"
    got=$(export "$@"; "${reader}_type" "$work/files/$name")
    if [ "$got" = "$expected" ]; then
      echo "ok   $db $reader $name: $got"
    else
      echo "FAIL $db $reader $name: expected $expected, got ${got:-nothing}"
      failed=1
    fi
  done
}

installed_env=(XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/installed")
check installed gio "${installed_env[@]}"
[ -z "$qt_query" ] || check installed qt "${installed_env[@]}" QT_QPA_PLATFORM=offscreen
check user gio XDG_DATA_HOME="$work/user" XDG_DATA_DIRS=/usr/share
exit $failed
