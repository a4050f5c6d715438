#!/usr/bin/env bash
# End to end through a real CUPS spooler and a cups-pdf queue:
#   1. pages 2-3 of a 200-line program at 10 pt become two jobs, "[2]" with lines 80-158 and
#      "[3]" with lines 159-200, in the spooler's record and in the PDFs it wrote;
#   2. a job the queue refuses is reported to the user with the spooler's own words.
#
#   print_through_cups.sh PATH/TO/print_through_spooler
#
# Exit 77 (skipped) where cupsd cannot run, except in CI (CI=true), where that is a failure: a
# skip there would hide a broken install.
set -uo pipefail
PATH=$PATH:/usr/sbin:/sbin
here=$(cd "$(dirname "$0")" && pwd)
spooler=$here/cups_spooler.sh
program=${1:?usage: $0 PATH/TO/print_through_spooler}
failed=0

fail() { echo "FAIL: $*" >&2; failed=1; }
cannot_run() {
    if [[ ${CI:-} == true ]]; then
        echo "FAIL: the CUPS print test cannot run in CI: $*" >&2
        exit 1
    fi
    echo "SKIPPED: $*" >&2
    exit 77
}

# A spooler of our own, so that tests of several builds never share one.
DOTSHIFT_CUPS_DIR=$(mktemp -d /tmp/dotshift-cups.XXXXXX) || exit 1
export DOTSHIFT_CUPS_DIR
env_out=$("$spooler" start)
rc=$?
((rc == 77)) && { rm -rf "$DOTSHIFT_CUPS_DIR"; cannot_run "no CUPS spooler here (see above)"; }
((rc == 0)) || { echo "FAIL: the spooler did not start ($rc)" >&2; exit 1; }
eval "$env_out"
finish() {
    "$spooler" stop
    if ((failed)); then
        echo "spooler logs and PDFs kept in $DOTSHIFT_CUPS_DIR" >&2
    else
        rm -rf "$DOTSHIFT_CUPS_DIR" "$DOTSHIFT_CUPS_DIR.lock"
    fi
}
trap finish EXIT

# The line numbers printed in a PDF, one line of text: "80 81 ... 158".
printed_lines() {
    pdftotext "$1" - | grep -o 'N[0-9]\{4\} G01' | cut -c2-5 | sed 's/^0*//' | paste -sd' '
}

base=$("$spooler" jobs | grep -c .)
"$program" "$DOTSHIFT_PRINT_QUEUE" pages 2 3 || { failed=1; exit 1; }
"$spooler" wait $((base + 2)) 60 || { failed=1; exit 1; }
mapfile -t rows < <("$spooler" jobs | tail -n 2)
((${#rows[@]} == 2)) || { failed=1; echo "FAIL: expected two jobs, the spooler lists: ${rows[*]}" >&2; exit 1; }
for i in 0 1; do
    page=$((i + 2))
    IFS=$'\t' read -r id title <<<"${rows[i]}"
    [[ $title == "[$page]" ]] || fail "job $id is titled '$title', expected '[$page]'"
    pdf=$("$spooler" pdf "$id") || { fail "no PDF for job $id"; continue; }
    if ((page == 2)); then want=$(seq -s' ' 80 158); else want=$(seq -s' ' 159 200); fi
    got=$(printed_lines "$pdf")
    [[ $got == "$want" ]] || fail "job [$page] printed lines '$got', expected '$want'"
    echo "job $id '$title': lines ${got%% *}-${got##* }, $(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') sheet(s)"
done

# Qt reports every job as printed; the user must still learn that the queue refused it.
cupsreject -r "test" "$DOTSHIFT_PRINT_QUEUE" || fail "cupsreject failed"
message=$("$program" "$DOTSHIFT_PRINT_QUEUE" refused) || failed=1
cupsaccept "$DOTSHIFT_PRINT_QUEUE"
want_message="[1] を印刷できませんでした。
Destination \"$DOTSHIFT_PRINT_QUEUE\" is not accepting jobs."
[[ $message == "$want_message" ]] || fail "the refused job was reported as '$message'"
after=$("$spooler" jobs | grep -c .)
((after == base + 2)) || fail "the spooler holds $after jobs after the refusal, expected $((base + 2))"

((failed == 0)) && echo "passed"
exit "$failed"
