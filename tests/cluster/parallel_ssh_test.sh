#!/usr/bin/env bash
# GNU parallel spreads a batch over SSH as the README shows: once handing out files (--transferfile, --return),
# once running a share of a list on each login. The SSH server is the test's own, on 127.0.0.1 with keys made
# for it, stopped at the end. Both ways give the bytes of one local run.
# Usage: parallel_ssh_test.sh MORVIDE_TRACE FIXTURES
set -euo pipefail

trace=$1
fixtures=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

command -v parallel > /dev/null || skip "GNU parallel is missing (./test.sh installs it)"
[ -x /usr/sbin/sshd ] || skip "sshd is missing (./test.sh installs openssh-server)"
command -v ssh-keygen > /dev/null || skip "ssh-keygen is missing"
if [ ! -d /run/sshd ]; then
  mkdir -p /run/sshd 2> /dev/null || skip "sshd's /run/sshd is missing and cannot be made"
fi

work=$(mktemp -d)
stop() {
  [ -f "$work/sshd.pid" ] && kill "$(cat "$work/sshd.pid")" 2> /dev/null || true
  rm -rf "$work"
}
trap stop EXIT

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
user=$(id -un)

# A port of its own: another run of this test, or anything else, may hold the first one tried.
started=
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  cat > "$work/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $user
CONFIG
  rm -f "$work/sshd.pid"
  /usr/sbin/sshd -f "$work/sshd_config" -E "$work/sshd.log" || continue
  for _ in $(seq 50); do
    [ -s "$work/sshd.pid" ] && break
    sleep 0.1
  done
  ssh_command="ssh -F /dev/null -p $port -i $work/client_key -o IdentitiesOnly=yes -o BatchMode=yes"
  ssh_command+=" -o StrictHostKeyChecking=no -o UserKnownHostsFile=$work/known_hosts -o LogLevel=ERROR"
  # The default post-quantum key exchange takes 0.4 s of CPU a connection on a slow machine, and parallel makes
  # several connections a file.
  ssh_command+=" -o KexAlgorithms=curve25519-sha256"
  if $ssh_command "$user@127.0.0.1" true; then
    started=yes
    break
  fi
  [ -f "$work/sshd.pid" ] && kill "$(cat "$work/sshd.pid")" 2> /dev/null || true
done
[ -n "$started" ] || { cat "$work/sshd.log" || true; fail "the SSH server could not be started"; }
login="$user@127.0.0.1"
# A build with sanitizers is run on the login with the settings this test was given.
sanitizer_settings=()
for setting in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!setting:-}" ] && sanitizer_settings+=(--env "$setting")
done

# Pictures with names a shell would split or expand, each different.
mkdir -p "$work/job/scans"
i=0
for fixture in rectangle.bmp all-black.png interlaced.png grey-alpha.png; do
  for name in "plain $i" "dollar \$2 $i" "quote's $i"; do
    cp "$fixtures/$fixture" "$work/job/scans/$name.${fixture##*.}"
  done
  i=$((i + 1))
done
cd "$work/job"
"$trace" -q -d "$work/local" scans/*
expected=$(ls "$work/local" | wc -l)
[ "$expected" -eq 12 ] || fail "the local run made $expected results, not 12"

compare() { # FOLDER: the results there equal the local run's, name by name
  local name count=0
  for name in "$work/local"/*; do
    cmp -s "$name" "$1/$(basename "$name")" || fail "$1/$(basename "$name") differs from the local run's"
    count=$((count + 1))
  done
  echo "ok: $count results in $1 equal the local run's"
}

# Files handed out: each goes to the login, is converted there, and its result comes back beside it. This
# parallel quotes names for rsync the old way, which rsync 3.2.4 and later take only with RSYNC_OLD_ARGS.
RSYNC_OLD_ARGS=1 parallel --ssh "$ssh_command" --sshlogin "2/$login" "${sanitizer_settings[@]}" --workdir "$work/remote" \
  --transferfile {} --return {.}.svg --cleanup \
  "$trace" -q {} ::: scans/*
mkdir "$work/returned"
mv scans/*.svg "$work/returned/"
compare "$work/returned"
[ -z "$(ls -A "$work/remote" 2> /dev/null)" ] || fail "--cleanup left files on the login: $(ls -A "$work/remote")"

# Shares: each of three runs on the login takes its share of the same list (the folder is shared, as on NFS).
ls scans/* > list.txt
parallel --ssh "$ssh_command" --sshlogin "3/$login" "${sanitizer_settings[@]}" \
  cd "$work/job" '&&' "$trace" -q --files-from list.txt --shard {}/3 -d "$work/shards" --report "$work/report-{}.jsonl" \
  ::: 1 2 3
compare "$work/shards"
lines=$(cat "$work"/report-*.jsonl | grep -c '"status":"ok"')
[ "$lines" -eq 12 ] || fail "the shares' reports hold $lines converted files, not 12"
echo "ok: the three shares converted each picture once"
