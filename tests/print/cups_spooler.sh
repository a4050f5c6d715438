#!/usr/bin/env bash
# shellcheck disable=SC2016  # the sh -c scripts expand their own arguments
# Private CUPS spooler with a cups-pdf queue, for the end-to-end print test.
#
#   cups_spooler.sh start        start cupsd (private instance) and the queue;
#                                prints `export VAR=...` lines for eval
#   cups_spooler.sh env          print those lines again
#   cups_spooler.sh jobs         completed jobs of the queue: "id<TAB>title"
#   cups_spooler.sh wait N [S]   wait until N jobs are completed (S s, 30)
#   cups_spooler.sh pdfs         the folder cups-pdf writes into
#   cups_spooler.sh pdf ID       the PDF written for job ID
#   cups_spooler.sh stop         stop cupsd, drop the queue (files are kept
#                                for a post-mortem until the next start)
#
# Exit 77 means "cannot run here" (not root, a package missing, no way to
# start cupsd): callers must report that as SKIPPED, never as passed.
#
# Nothing outside $DOTSHIFT_CUPS_DIR (default /tmp/dotshift-cups) is touched:
# cupsd runs with its own config, spool, logs and socket. cups-pdf only reads
# /etc/cups/cups-pdf-<queue>.conf, so cupsd runs in a private mount namespace
# where our own folder is bound over /etc/cups. Where namespaces are refused,
# that one file is written into the real /etc/cups and removed by stop.
set -uo pipefail
PATH=$PATH:/usr/sbin:/sbin

QUEUE=dotshift-test
DIR=${DOTSHIFT_CUPS_DIR:-/tmp/dotshift-cups}
DIR=${DIR%/}
[[ $DIR == /?* ]] || { echo "cups_spooler: ERROR: DOTSHIFT_CUPS_DIR must be an absolute path below /" >&2; exit 2; }
SOCK=$DIR/run/cups.sock
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
BACKEND=/usr/lib/cups/backend/cups-pdf
PDF_CONF_NAME=cups-pdf-$QUEUE.conf
SYS_PDF_CONF=/etc/cups/$PDF_CONF_NAME
MARKER="# written by tests/print/cups_spooler.sh"
# ipptool takes a domain socket as a percent-encoded host.
URI_HOST=$(printf '%s' "$SOCK" | sed 's|/|%2F|g')
PRINTER_URI="ipp://$URI_HOST/printers/$QUEUE"

skip() { echo "cups_spooler: SKIPPED: $*" >&2; exit 77; }
die() { echo "cups_spooler: ERROR: $*" >&2; exit 1; }
note() { echo "cups_spooler: $*" >&2; }

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
since() { local ms=$(( $(now_ms) - $1 )); printf '%d.%03d s' $((ms / 1000)) $((ms % 1000)); }

cupsd_pid() {
    local pid
    pid=$(cat "$DIR/cupsd.pid" 2>/dev/null) || return 1
    [[ $pid =~ ^[0-9]+$ ]] || return 1
    # The pid file may be stale and the number reused: check it is our cupsd.
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $DIR/etc/cupsd.conf" || return 1
    echo "$pid"
}

require_running() {
    cupsd_pid >/dev/null || die "no spooler running in $DIR (run: $0 start)"
}

print_env() {
    echo "export CUPS_SERVER=$SOCK"
    echo "export DOTSHIFT_PRINT_QUEUE=$QUEUE"
    echo "export DOTSHIFT_PRINT_PDF_DIR=$DIR/pdf"
}

preflight() {
    [[ $(id -u) -eq 0 ]] || skip "must run as root: cupsd's cups-pdf backend runs as root and cupsd drops filters to user lp"
    local missing=() c
    for c in cupsd:cups-daemon lpadmin:cups-client lpstat:cups-client ipptool:cups-ipp-utils \
             gs:ghostscript pdftocairo:poppler-utils unshare:util-linux flock:util-linux; do
        command -v "${c%%:*}" >/dev/null 2>&1 || missing+=("${c##*:} (${c%%:*})")
    done
    [[ -x $BACKEND && -f $PPD ]] || missing+=("printer-driver-cups-pdf ($BACKEND, $PPD)")
    [[ -x /usr/lib/cups/filter/pdftops ]] || missing+=("cups-filters (pdftops filter)")
    getent passwd lp >/dev/null || missing+=("user lp")
    ((${#missing[@]} == 0)) || skip "missing: ${missing[*]}; install: apt-get install cups cups-ipp-utils printer-driver-cups-pdf poppler-utils"
}

write_configs() {
    # Only ever wipe a folder this script made.
    if [[ -e $DIR && ! -e $DIR/.cups_spooler ]] && [[ -n $(ls -A "$DIR" 2>/dev/null) ]]; then
        die "$DIR exists and was not made by this script; set DOTSHIFT_CUPS_DIR elsewhere"
    fi
    rm -rf "$DIR"
    mkdir -p "$DIR"/{etc/ppd,spool/tmp,cache,state,log,run,pdf,pdfspool,gstmp} || die "cannot create $DIR"
    # Filters run as lp and must reach the spool; the socket folder stays
    # root-only since the policy below asks no one for a password.
    chmod 755 "$DIR" "$DIR/etc"
    chown root:lp "$DIR/spool" "$DIR/spool/tmp"
    chmod 710 "$DIR/spool"
    chmod 1770 "$DIR/spool/tmp"
    chmod 700 "$DIR/run"
    touch "$DIR/.cups_spooler"

    cat >"$DIR/etc/cups-files.conf" <<EOF
ServerRoot $DIR/etc
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
CacheDir $DIR/cache
StateDir $DIR/state
AccessLog $DIR/log/access_log
ErrorLog $DIR/log/error_log
PageLog $DIR/log/page_log
Printcap $DIR/printcap
User lp
Group lp
SystemGroup root
EOF
    cat >"$DIR/etc/cupsd.conf" <<EOF
LogLevel debug
Listen $SOCK
Browsing Off
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
# A failed job must end (aborted) rather than stop the queue and wait.
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  # Titles of finished jobs are what the test reads back.
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$DIR/etc/$PDF_CONF_NAME" <<EOF
$MARKER for $DIR
Out $DIR/pdf
AnonDirName $DIR/pdf
Spool $DIR/pdfspool
GSTmp $DIR/gstmp
Log $DIR/log
LogType 7
Grp lp
EOF
    chmod 1777 "$DIR/gstmp"

    # cupsd drops the attributes of finished jobs from memory and then
    # answers Get-Jobs without job-name unless a whole group is asked for.
    write_ipp_test "$DIR/get-jobs.test" Get-Jobs printer-uri \
        'ATTR keyword which-jobs all' \
        'ATTR keyword requested-attributes job-id,job-state,job-name,job-description'
    write_ipp_test "$DIR/get-states.test" Get-Jobs printer-uri \
        'ATTR keyword which-jobs all' \
        'ATTR keyword requested-attributes job-id,job-state'
    write_ipp_test "$DIR/get-job.test" Get-Job-Attributes job-uri \
        'ATTR keyword requested-attributes job-id,job-state,job-name'
}

write_ipp_test() {
    local file=$1 op=$2 target=$3 line
    shift 3
    {
        echo '{'
        echo "NAME \"$op\""
        echo "OPERATION $op"
        echo 'GROUP operation-attributes-tag'
        echo 'ATTR charset attributes-charset utf-8'
        echo 'ATTR naturalLanguage attributes-natural-language en'
        echo "ATTR uri $target \$uri"
        echo 'ATTR name requesting-user-name $user'
        for line; do echo "$line"; done
        echo 'STATUS successful-ok'
        echo '}'
    } >"$file"
}

# Where mount namespaces work, cups-pdf sees our folder as /etc/cups and the
# real one is left alone.
namespace_works() {
    unshare --mount --propagation private \
        sh -c 'mount -n --bind "$1/etc" /etc/cups && test -f "/etc/cups/$2"' sh "$DIR" "$PDF_CONF_NAME" \
        >/dev/null 2>&1
}

install_system_pdf_conf() {
    if [[ -e $SYS_PDF_CONF ]] && ! grep -qF "$MARKER" "$SYS_PDF_CONF"; then
        skip "$SYS_PDF_CONF exists and is not ours; refusing to overwrite it"
    fi
    cp "$DIR/etc/$PDF_CONF_NAME" "$SYS_PDF_CONF" || skip "cannot write $SYS_PDF_CONF"
    echo "$SYS_PDF_CONF" >"$DIR/system-files"
    note "no private mount namespace: wrote $SYS_PDF_CONF (removed by stop)"
}

launch_cupsd() {
    local conf=$DIR/etc/cupsd.conf files=$DIR/etc/cups-files.conf
    # setsid and the redirections detach cupsd from the caller: a caller that
    # reads our stdout through $(...) must not wait for cupsd to exit. fd 9
    # is the start lock and must not live on in cupsd.
    if [[ ${NAMESPACE:-1} == 1 ]]; then
        setsid unshare --mount --propagation private sh -c '
            echo $$ >"$1/cupsd.pid"
            mount -n --bind "$1/etc" /etc/cups || exit 1
            exec cupsd -f -c "$2" -s "$3"' sh "$DIR" "$conf" "$files" \
            </dev/null >>"$DIR/log/cupsd.out" 2>&1 9>&- &
    else
        setsid sh -c 'echo $$ >"$1/cupsd.pid"; exec cupsd -f -c "$2" -s "$3"' sh "$DIR" "$conf" "$files" \
            </dev/null >>"$DIR/log/cupsd.out" 2>&1 9>&- &
    fi
}

cmd_start() {
    preflight
    mkdir -p "$(dirname "$DIR")"
    exec 9>"$DIR.lock"
    flock -w 60 9 || die "timed out waiting for $DIR.lock"

    local t0 t pid
    t0=$(now_ms)
    if pid=$(cupsd_pid); then
        note "cupsd already running (pid $pid)"
    else
        [[ -f $DIR/system-files ]] && remove_system_files
        t=$(now_ms)
        write_configs
        cupsd -t -c "$DIR/etc/cupsd.conf" -s "$DIR/etc/cups-files.conf" >"$DIR/log/cupsd-t.out" 2>&1 \
            || die "cupsd rejects the generated config: $(cat "$DIR/log/cupsd-t.out")"
        NAMESPACE=1
        if [[ ${DOTSHIFT_CUPS_NO_NAMESPACE:-0} == 1 ]] || ! namespace_works; then
            NAMESPACE=0
            install_system_pdf_conf
        fi
        launch_cupsd
        local i
        for ((i = 0; i < 100; i++)); do
            [[ -S $SOCK ]] && CUPS_SERVER=$SOCK lpstat -r >/dev/null 2>&1 && break
            sleep 0.1
        done
        if ! CUPS_SERVER=$SOCK lpstat -r >/dev/null 2>&1; then
            pid=$(cupsd_pid) && kill "$pid" 2>/dev/null
            remove_system_files
            skip "cupsd did not come up within 10 s; its output:
$(tail -n 20 "$DIR/log/cupsd.out" "$DIR/log/error_log" 2>/dev/null)"
        fi
        note "cupsd up (pid $(cupsd_pid), $([[ $NAMESPACE == 1 ]] && echo private mount namespace || echo shared /etc/cups)) in $(since "$t")"
    fi

    if ! CUPS_SERVER=$SOCK lpstat -p "$QUEUE" >/dev/null 2>&1; then
        t=$(now_ms)
        # The pdftocairo renderer keeps Latin text extractable through the
        # PDF -> PostScript -> PDF round trip; the default ghostscript one
        # turns every glyph into unnamed Type 3 shapes.
        local out
        out=$(CUPS_SERVER=$SOCK lpadmin -p "$QUEUE" -E -v "cups-pdf:/$QUEUE" -P "$PPD" \
                  -o pdftops-renderer-default=pdftocairo 2>&1) \
            || die "lpadmin failed: $out"
        note "queue $QUEUE added in $(since "$t")"
    fi
    note "ready in $(since "$t0"); PDFs go to $DIR/pdf"
    print_env
}

# Turns `ipptool -tv` output into "id<TAB>state<TAB>title" lines, by id.
parse_jobs() {
    # ipptool backslash-escapes some characters of names (e.g. "[" as "\[").
    awk '
        function unescape(s,   r, i, c) {
            r = ""
            for (i = 1; i <= length(s); i++) {
                c = substr(s, i, 1)
                if (c == "\\" && i < length(s)) { i++; c = substr(s, i, 1) }
                r = r c
            }
            return r
        }
        function value(line) { return substr(line, index(line, " = ") + 3) }
        function flush() {
            if (id != "") printf "%s\t%s\t%s\n", id, state, name
            id = ""; state = ""; name = ""
        }
        /^ +-- separator --$/              { flush(); next }
        /^ +job-id \(integer\) = /          { id = value($0); next }
        /^ +job-state \(enum\) = /          { state = value($0); next }
        /^ +job-name \(name[A-Za-z]*\) = / { name = unescape(value($0)); next }
        END { flush() }
    ' | sort -n -k1,1
}

ipp() {
    local uri=$1 test=$2 out
    out=$(ipptool -tv "$uri" "$DIR/$test" 2>&1) \
        || die "$test failed on $SOCK: $(printf '%s\n' "$out" | tail -n 5)"
    printf '%s\n' "$out"
}

# "id<TAB>state" for every job of the queue.
job_states() {
    local out
    out=$(ipp "$PRINTER_URI" get-states.test) || exit 1
    printf '%s\n' "$out" | parse_jobs | cut -f1,2
}

# "id<TAB>state<TAB>title" for every job of the queue.
job_table() {
    local out table id state name
    out=$(ipp "$PRINTER_URI" get-jobs.test) || exit 1
    table=$(printf '%s\n' "$out" | parse_jobs)
    while IFS=$'\t' read -r id state name; do
        [[ -n $id ]] || continue
        if [[ -z $name ]]; then
            # Still no title: ask for the job itself, which cupsd always loads.
            out=$(ipp "ipp://$URI_HOST/jobs/$id" get-job.test) || exit 1
            name=$(printf '%s\n' "$out" | parse_jobs | cut -f3)
        fi
        printf '%s\t%s\t%s\n' "$id" "$state" "$name"
    done <<<"$table"
}

cmd_jobs() {
    require_running
    local table
    table=$(job_table) || exit 1
    [[ -z $table ]] && return 0
    # Failed jobs are not "completed"; say so where a human will see it.
    printf '%s\n' "$table" | awk -F'\t' '$2 == "aborted" || $2 == "canceled" {
        printf "cups_spooler: job %s %s: %s\n", $1, $2, $3 > "/dev/stderr" }'
    printf '%s\n' "$table" | awk -F'\t' -v OFS='\t' '$2 == "completed" { print $1, $3 }'
}

cmd_wait() {
    local want=${1:-} limit=${2:-30}
    [[ $want =~ ^[0-9]+$ ]] || die "usage: $0 wait N [SECONDS]"
    [[ $limit =~ ^[0-9]+$ ]] || die "usage: $0 wait N [SECONDS]"
    require_running
    local t0 table ndone failed active
    t0=$(now_ms)
    while :; do
        table=$(job_states) || exit 1
        ndone=$(printf '%s\n' "$table" | awk -F'\t' '$2 == "completed"' | grep -c .)
        failed=$(printf '%s\n' "$table" | awk -F'\t' '$2 == "aborted" || $2 == "canceled"' | grep -c .)
        active=$(printf '%s\n' "$table" | awk -F'\t' 'NF && $2 != "completed" && $2 != "aborted" && $2 != "canceled"' | grep -c .)
        if ((ndone >= want)); then
            note "wait: $ndone completed job(s) after $(since "$t0")"
            return 0
        fi
        # Nothing left in flight and failures fill the gap: more waiting
        # cannot reach N.
        if ((active == 0 && failed > 0 && ndone + failed >= want)); then
            note "wait: only $ndone of $want jobs completed, $failed failed (after $(since "$t0"))"
            cmd_jobs >/dev/null
            grep -E "^[EW] " "$DIR/log/error_log" | tail -n 20 >&2
            return 1
        fi
        if (($(now_ms) - t0 >= limit * 1000)); then
            note "wait: timed out after ${limit} s with $ndone of $want completed, $active in flight, $failed failed"
            printf '%s\n' "$table" >&2
            return 1
        fi
        sleep 0.1
    done
}

cmd_pdf() {
    local id=${1:-}
    [[ $id =~ ^[0-9]+$ ]] || die "usage: $0 pdf JOB-ID"
    # The queue's PPD makes cups-pdf end every name with -job_<id>; the part
    # before it is a mangled title and not worth matching.
    local f
    for f in "$DIR/pdf/"*"-job_${id}.pdf"; do
        [[ -f $f ]] && { echo "$f"; return 0; }
    done
    die "no PDF for job $id in $DIR/pdf"
}

remove_system_files() {
    local f
    [[ -f $DIR/system-files ]] || return 0
    while IFS= read -r f; do
        [[ -f $f ]] && grep -qF "$MARKER" "$f" && rm -f "$f"
    done <"$DIR/system-files"
    rm -f "$DIR/system-files"
}

cmd_stop() {
    [[ -d $DIR ]] || { note "nothing to stop"; return 0; }
    exec 9>"$DIR.lock"
    flock -w 60 9 || die "timed out waiting for $DIR.lock"
    local pid t0 i
    t0=$(now_ms)
    if pid=$(cupsd_pid); then
        CUPS_SERVER=$SOCK lpadmin -x "$QUEUE" 2>/dev/null
        kill "$pid"
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null
            note "cupsd $pid did not stop on TERM; killed"
        fi
        note "cupsd stopped in $(since "$t0"); logs and PDFs stay in $DIR until the next start"
    else
        note "cupsd not running"
    fi
    rm -f "$DIR/cupsd.pid"
    remove_system_files
}

case ${1:-} in
start) cmd_start ;;
env) require_running; print_env ;;
jobs) cmd_jobs ;;
wait) shift; cmd_wait "$@" ;;
pdfs) echo "$DIR/pdf" ;;
pdf) shift; cmd_pdf "$@" ;;
stop) cmd_stop ;;
*) echo "usage: $0 start|env|jobs|wait N [SECONDS]|pdfs|pdf ID|stop" >&2; exit 2 ;;
esac
