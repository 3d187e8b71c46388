#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's recipe for several hosts, run over three real hosts: network
# namespaces on a bridge, each with its own sshd (key authentication, keys
# made here), driven by GNU parallel with --sshlogin from a fourth namespace.
# The merged JSON Lines must be those of one run on one host, for names with
# blanks and line breaks too, and every host must have run a job.
# Every address is inside the namespaces made here (192.0.2.0/24, a range
# that is never routed); everything made is removed on any way out.
#   several_hosts_test.sh VELKOR_ANALYZE VALIDATOR SCHEMA
# Exit 77 (skipped) where namespaces or an sshd cannot be had.
set -euo pipefail
analyze=$(realpath "$1") validator=$2 schema=$3
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
sshd=/usr/sbin/sshd
[ -x "$sshd" ] || skip "no $sshd (Debian package openssh-server; scripts/deps.sh installs it)"
for program in ip ssh ssh-keygen parallel timeout; do
  command -v "$program" >/dev/null || skip "no $program"
done

id=vk$$
client=$id-c
hosts=(1 2 3)
work=$(mktemp -d)
started_namespaces=()
sshd_pids=()
cleanup() {
  for pid in "${sshd_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sshd_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ns in "${started_namespaces[@]}"; do ip netns delete "$ns" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

make_namespace() {
  ip netns add "$1" 2>/dev/null || return 1
  started_namespaces+=("$1")
  ip -n "$1" link set lo up
}
make_namespace "$client" || skip "cannot make network namespaces here (ip netns add failed)"
ip -n "$client" link add br0 type bridge
ip -n "$client" addr add 192.0.2.1/24 dev br0
ip -n "$client" link set br0 up
for h in "${hosts[@]}"; do
  make_namespace "$id-h$h"
  # One end on the bridge, the other in the host: the pair never touches this machine's own network.
  ip -n "$client" link add "b$h" type veth peer name eth0 netns "$id-h$h"
  ip -n "$client" link set "b$h" master br0 up
  ip -n "$id-h$h" addr add "192.0.2.1$h/24" dev eth0
  ip -n "$id-h$h" link set eth0 up
done

# Keys and configuration, all in the work folder.
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
chmod 700 "$work"
# The privilege separation folder sshd insists on (the package makes it at boot).
[ -d /run/sshd ] || mkdir -m 0755 /run/sshd
tools_dir=$(dirname "$analyze")
: > "$work/ssh_config"
for h in "${hosts[@]}"; do
  cat > "$work/sshd_config.$h" <<EOF
ListenAddress 192.0.2.1$h:22
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd-$h.pid
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
SetEnv PATH=$tools_dir:/usr/local/bin:/usr/bin:/bin
LogLevel ERROR
EOF
  # In the foreground of its own (-D), as a child of this script: stopped and reaped by the cleanup.
  ip netns exec "$id-h$h" "$sshd" -D -f "$work/sshd_config.$h" -E "$work/sshd-$h.log" &
  sshd_pids+=($!)
  cat >> "$work/ssh_config" <<EOF
Host host$h
  HostName 192.0.2.1$h
  User root
  IdentityFile $work/client_key
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  ConnectTimeout 5
EOF
done
in_client() { ip netns exec "$client" "$@"; }
for h in "${hosts[@]}"; do
  for try in $(seq 50); do
    if in_client ssh -F "$work/ssh_config" "host$h" velkor-analyze --version >/dev/null 2>&1; then break; fi
    [ "$try" -eq 50 ] && { echo "FAIL: host$h does not answer over ssh"; cat "$work/sshd-$h.log"; exit 1; }
    sleep 0.1
  done
done

# Files whose names a newline-separated list would split.
mkdir "$work/in"
rate=8000
i=0
for name in "plain.wav" "with blank.wav" $'line\nbreak.wav' "quote'd.wav" "x.wav" "long one.wav"; do
  i=$((i + 1))
  sox -q -n -r $rate -b 16 -c 1 "$work/in/$name" synth "0.$i" sine $((200 * i)) vol 0.5
done
(cd "$work" && find "$work/in" -name '*.wav' -print0 | sort -z > files.list)

# The README's recipe, with these three hosts and their ssh configuration.
export HOME=$work  # parallel keeps its own files under $HOME
settings=(--no-config --json --fft 2048 --overlap 50 --window hanning --average 4)
in_client timeout 120 parallel -0 --will-cite --ssh "ssh -F $work/ssh_config" --sshlogin 1/host1,1/host2,1/host3 \
  --keep-order -X -n 2 --joblog "$work/jobs.log" \
  velkor-analyze "${settings[@]}" :::: "$work/files.list" > "$work/merged.jsonl"
"$analyze" "${settings[@]}" --null --files-from "$work/files.list" > "$work/one.jsonl"

status=0
fail() { echo "FAIL: $*"; status=1; }
[ "$(wc -l < "$work/one.jsonl")" -eq 6 ] || fail "one host gave $(wc -l < "$work/one.jsonl") lines, not 6"
cmp -s "$work/one.jsonl" "$work/merged.jsonl" || {
  fail "the merged lines differ from one host's"
  diff "$work/one.jsonl" "$work/merged.jsonl" || true
}
grep -qF '"file": "'"$work"'/in/line\nbreak.wav"' "$work/merged.jsonl" || fail "the name with a line break is not whole"
used=$(awk -F'\t' 'NR > 1 { print $2 }' "$work/jobs.log" | sort -u | tr '\n' ' ')
[ "$used" = "host1 host2 host3 " ] || fail "the jobs ran on: $used (not on all three hosts)"
"$validator" "$schema" "$work/merged.jsonl" || fail "merged lines the schema refuses"
[ $status -eq 0 ] && echo "PASS: 6 files over 3 hosts, merged lines equal to one host's"
exit $status
