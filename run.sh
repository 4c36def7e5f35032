#!/usr/bin/env bash
# Builds the program in Release and starts it.
#   ./run.sh          the program with your own configuration
#   ./run.sh --demo   the program watching a few simulated clients on
#                     127.0.0.1, with a temporary home: your own
#                     configuration is never read or written
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
tw_install_deps
tw_configure build/run -DCMAKE_BUILD_TYPE=Release -DTW_BENCH=OFF
cmake --build build/run -j"$(nproc)" --target tarnwick tarnwick-fakeclient

if [ "${1:-}" != "--demo" ]; then
  exec build/run/app/tarnwick "$@"
fi
shift

demo_count=4
demo_password=demo
demo_home=$(mktemp -d)
fake_pid=""
cleanup() {
  [ -z "$fake_pid" ] || kill "$fake_pid" 2>/dev/null || true
  rm -rf "$demo_home"
}
trap cleanup EXIT

# Start the simulated clients on a free run of loopback ports.
for attempt in 1 2 3 4 5; do
  base_port=$((40000 + RANDOM % 20000))
  build/run/tests/support/tarnwick-fakeclient --count "$demo_count" --base-port "$base_port" \
    --password "$demo_password" --projects 4 --tasks 60 --transfers 4 --old-results 5 \
    --messages 40 --notices 3 --days 30 >"$demo_home/fakeclient.log" 2>&1 &
  fake_pid=$!
  sleep 0.5
  if kill -0 "$fake_pid" 2>/dev/null; then
    break
  fi
  fake_pid=""
done
if [ -z "$fake_pid" ]; then
  echo "Could not start the simulated clients:" >&2
  cat "$demo_home/fakeclient.log" >&2
  exit 1
fi

# Their computer list, in the program's configuration file under the
# temporary home; two of them in a group.
mkdir -p "$demo_home/.config"
config="$demo_home/.config/tarnwick.conf"
{
  echo "[Computers]"
  echo "count=$demo_count"
  for ((i = 0; i < demo_count; i++)); do
    group=""
    ((i < 2)) && group="Lab"
    echo "[Computers/$i]"
    echo "name=demo-$((i + 1))"
    echo "group=$group"
    echo "host=127.0.0.1"
    echo "port=$((base_port + i))"
    echo "password=$demo_password"
    echo "enabled=1"
  done
} >"$config"
chmod 600 "$config"

echo "Demo: $demo_count simulated clients on 127.0.0.1:$base_port-$((base_port + demo_count - 1))"
HOME="$demo_home" build/run/app/tarnwick "$@"
