#!/usr/bin/env bash
# Crash safety of the two store files, with real processes and SIGKILL:
#
#  1. A writer appending to the history, killed at a random moment, KILLS
#     times over; after each kill every record it had acknowledged must load.
#  2. The same for a writer adding contacts (each change writes "<file>.new"
#     and renames it over the contact file); the kills that left a ".new"
#     behind hit between the write and the rename.
#  3. Two processes appending 1,000 history records each at the same time:
#     2,000 records, every line whole.
#  4. Two processes adding 1,000 contacts each at the same time: all 2,000.
#
#   scripts/crash-stores.sh [KILLS]     (KILLS defaults to 200)
#
# Uses the test program build/bin/app_core_test as the writer (its
# --store-child modes) in a private data folder. Prints the figures; exits
# non-zero on the first loss.
set -euo pipefail

kills=${1:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
writer=${ZOV_STORE_WRITER:-$root/build/bin/app_core_test}
[ -x "$writer" ] || { echo "build first: $writer is missing" >&2; exit 2; }

data=$(mktemp -d /tmp/zov-crash-XXXXXX)
trap 'rm -rf "$data"' EXIT
export LOCALAPPDATA=$data
export QT_QPA_PLATFORM=offscreen

child() { "$writer" --store-child "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits (up to 30 s) until the file has more than `lines` lines.
wait_for_growth() {
  local file=$1 lines=$2 deadline=$((SECONDS + 30))
  while [ "$(wc -l <"$file")" -le "$lines" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.005
  done
}

kill_loop() {  # history|contacts
  local kind=$1 mode list acked=$data/acked-$1 listed=$data/listed-$1 torn=0
  case $kind in
    history) mode=history-append-forever list=history-list ;;
    contacts) mode=contacts-save-forever list=contacts-list ;;
  esac
  : >"$acked"
  local start=$SECONDS
  for ((i = 0; i < kills; i++)); do
    local out=$data/out
    : >"$out"
    # Started directly, not through child(), so that $! is the writer itself.
    "$writer" --store-child "$mode" 1001 "k$i" >"$out" &
    local pid=$!
    # Let it store a few, then kill it at a random moment of its work.
    wait_for_growth "$out" $((RANDOM % 3)) || fail "$kind writer $i stored nothing"
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    sed "s/^/k$i-/" "$out" >>"$acked"
    if [ "$kind" = contacts ] && [ -e "$data/ZOV Zivez/contacts/MTAwMQ==.json.new" ]; then
      torn=$((torn + 1))
      # Left over for the next change to overwrite, as after a real crash.
    fi
    child "$list" 1001 >"$listed" || fail "$kind load failed after kill $i"
    local missing
    missing=$(sort -u "$acked" | comm -23 - <(sort -u "$listed") | head -3)
    [ -z "$missing" ] || fail "$kind lost after kill $i: $missing"
  done
  echo "$kind: $kills writers killed with SIGKILL in $((SECONDS - start)) s;" \
    "$(sort -u "$acked" | wc -l) acknowledged entries, none lost; every load succeeded" \
    "$([ "$kind" = contacts ] && echo "; $torn kills left a .new file behind")"
}

concurrent_history() {
  rm -rf "$data/ZOV Zivez"
  "$writer" --store-child history-append 1001 a 1000 &
  local a=$!
  "$writer" --store-child history-append 1001 b 1000 &
  local b=$!
  wait "$a" || fail "appender a failed"
  wait "$b" || fail "appender b failed"
  local file="$data/ZOV Zivez/history/MTAwMQ==.jsonl"
  local lines listed
  lines=$(grep -c . "$file")
  listed=$(child history-list 1001 | wc -l)
  [ "$lines" = 2000 ] && [ "$listed" = 2000 ] ||
    fail "two appenders: $lines lines, $listed records read"
  echo "history: two processes appended 1000 records each at once: $lines lines, $listed records read back, none torn"
}

concurrent_contacts() {
  rm -rf "$data/ZOV Zivez"
  "$writer" --store-child contacts-save 1001 a 1000 &
  local a=$!
  "$writer" --store-child contacts-save 1001 b 1000 &
  local b=$!
  wait "$a" || fail "changer a failed"
  wait "$b" || fail "changer b failed"
  local listed
  listed=$(child contacts-list 1001 | sort -u | wc -l)
  [ "$listed" = 2000 ] || fail "two changers: $listed contacts"
  echo "contacts: two processes added 1000 contacts each at once: $listed contacts, every change present"
}

kill_loop history
kill_loop contacts
concurrent_history
concurrent_contacts
