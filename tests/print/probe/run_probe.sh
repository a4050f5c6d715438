#!/usr/bin/env bash
# Throwaway end-to-end check of the spooler script and of QPrinter -> CUPS:
#   1. lp a one-page PDF titled "[2]"; check title, metadata and text
#   2. print_probe prints 3 pages, one job each; check titles [1]..[3] and
#      that job [p] holds page p
# Exit 77 when the spooler cannot run here.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
spooler=$here/../cups_spooler.sh
work=$(mktemp -d)
passed=0 failed=0

check() {  # check NAME EXPECTED ACTUAL
    if [[ $2 == "$3" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $1: expected [$2], got [$3]" >&2
    fi
}

env_out=$("$spooler" start)
rc=$?
if ((rc == 77)); then echo "SKIPPED: spooler cannot run here (see above)"; exit 77; fi
((rc == 0)) || { echo "spooler start failed ($rc)" >&2; exit 1; }
eval "$env_out"
trap '"$spooler" stop; rm -rf "$work"' EXIT

base=$("$spooler" jobs | wc -l)

# 1. plain lp
gs -q -sDEVICE=pdfwrite -o "$work/lp.pdf" \
    -c '/Helvetica findfont 24 scalefont setfont 72 720 moveto (Dotshift lp probe) show showpage'
t0=$EPOCHREALTIME
lp -d "$DOTSHIFT_PRINT_QUEUE" -t "[2]" "$work/lp.pdf" >/dev/null
"$spooler" wait $((base + 1)) || exit 1
echo "lp to PDF written: $(echo "$EPOCHREALTIME - $t0" | bc) s"
id=$("$spooler" jobs | tail -n 1 | cut -f1)
check "lp title" "[2]" "$("$spooler" jobs | tail -n 1 | cut -f2)"
pdf=$("$spooler" pdf "$id")
check "lp pdf title" "([2])" "$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')"
check "lp pdf text" "Dotshift lp probe" "$(pdftotext "$pdf" - | tr -s ' \n\f' ' ' | sed 's/ $//')"

# 2. QPrinter, one job per page
t0=$EPOCHREALTIME
# shellcheck disable=SC2046  # pkg-config output is a word list
g++ -std=c++20 -fPIC "$here/print_probe.cpp" -o "$work/print_probe" \
    $(pkg-config --cflags --libs Qt6PrintSupport Qt6Widgets) || exit 1
echo "probe built: $(echo "$EPOCHREALTIME - $t0" | bc) s"
t0=$EPOCHREALTIME
QT_QPA_PLATFORM=offscreen "$work/print_probe" "$DOTSHIFT_PRINT_QUEUE" 3 "Dotshift qt probe" || exit 1
echo "QPrinter submitted 3 jobs: $(echo "$EPOCHREALTIME - $t0" | bc) s"
"$spooler" wait $((base + 4)) || exit 1
echo "QPrinter to 3 PDFs written: $(echo "$EPOCHREALTIME - $t0" | bc) s"
mapfile -t rows < <("$spooler" jobs | tail -n 3)
for p in 1 2 3; do
    IFS=$'\t' read -r id title <<<"${rows[p - 1]}"
    check "qt job $p title" "[$p]" "$title"
    pdf=$("$spooler" pdf "$id")
    check "qt job $p pages" 1 "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
    # Only Latin text survives the PostScript round trip; see cups_spooler.sh.
    check "qt job $p text" "Dotshift qt probe page $p" "$(pdftotext "$pdf" - | tr -s ' \n\f' ' ' | sed 's/ $//')"
done

echo "$passed passed, $failed failed"
((failed == 0))
