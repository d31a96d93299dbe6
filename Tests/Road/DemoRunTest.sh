#!/usr/bin/env bash
# tools/run started while a demo runs: it says so at once, exits non-zero and
# leaves the running demo's folder (settings, launch line, archive, logs) as
# it was. The running demo is stood for by the demo folder's lock, held as
# the first tools/run and its programs hold it.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
dir="$XDG_DATA_HOME/VlmDemo-demo"
mkdir -p "$dir/config/VlmDemo" "$dir/data/VlmDemo" "$XDG_CONFIG_HOME"
echo "params = running" >"$dir/config/VlmDemo/Settings.ini"
echo "-windowed -authsrv=127.0.0.1:1" >"$dir/launch.txt"
echo "archive" >"$dir/VlmDemoStream.dat"
echo "demo: auth: a client connected" >"$dir/servers.log"
echo "client line" >"$dir/data/VlmDemo/Vl.log"
snapshot() { (cd "$dir" && find . -path ./run.lock -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }
before="$(snapshot)"

# The running demo: this shell holds the lock (on a descriptor of its own,
# which tools/run inherits but does not share a lock with).
exec 8>>"$dir/run.lock"
flock -n 8 || fail "the stand-in demo did not take the lock"

start=$SECONDS
out="$(timeout -k 5 20 "$top/tools/run" 2>&1)"
rc=$?
[ "$rc" -ne 0 ] || fail "the second start exited 0: $out"
[ "$rc" -ne 124 ] || fail "the second start did not end at once: $out"
[ $((SECONDS - start)) -lt 30 ] || fail "the second start took $((SECONDS - start)) s"
grep -q "already running" <<<"$out" || fail "the second start did not say that the demo runs: $out"
[ "$before" = "$(snapshot)" ] || fail "the second start changed the running demo's folder"
echo "PASS"
