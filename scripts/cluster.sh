#!/usr/bin/env bash
# Starts a local Redis and N kravix-server processes sharing it, for trying a cluster on one
# machine: scripts/cluster.sh [N] (default 3). Ports: Redis 6390, servers 5055 upwards, metrics
# 9100 upwards. Ctrl-C stops them all.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-3}
server="$here/${BUILD:-build}/apps/kravix-server/kravix-server"
[ -x "$server" ] || { echo "build first: make build" >&2; exit 1; }
command -v redis-server >/dev/null || { echo "redis-server missing: make setup" >&2; exit 1; }
redis_port=${REDIS_PORT:-6390}
dir=$(mktemp -d /tmp/kravix-cluster-XXXXXX)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap stop EXIT INT TERM
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$dir" \
  --daemonize no --loglevel warning &
pids+=($!)
# The secret goes in a settings file, not on the command line where `ps` shows it.
secret=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf 'cluster_secret = %s\nregistry = 127.0.0.1:%s\n' "$secret" "$redis_port" >"$dir/cluster.conf"
chmod 600 "$dir/cluster.conf"
for i in $(seq 0 $((count - 1))); do
  "$server" --config "$dir/cluster.conf" --address 127.0.0.1 --port $((5055 + i)) \
    --metrics 127.0.0.1:$((9100 + i)) &
  pids+=($!)
done
echo "cluster: Redis on 127.0.0.1:$redis_port, $count servers from 127.0.0.1:5055; Ctrl-C stops"
wait
