#!/usr/bin/env bash
# Makes sure the local Firebird server answers where the server-path tests connect: port 3050
# of "localhost", by whichever address that name resolves to. Starts it when it does not answer
# and waits a bounded time; fails with a clear message otherwise.
set -euo pipefail
answers() { timeout 2 bash -c 'exec 3<>/dev/tcp/localhost/3050' 2>/dev/null; }
if ! answers; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo service firebird3.0 start >/dev/null 2>&1 || $sudo /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
fi
for _ in $(seq 1 30); do
  answers && exit 0
  sleep 1
done
echo "The Firebird server does not answer on localhost:3050 (package firebird3.0-server, service firebird3.0)." >&2
echo "To run the tests without it, set KOV_NO_SERVER_TESTS=1." >&2
exit 1
