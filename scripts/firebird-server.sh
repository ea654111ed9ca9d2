#!/usr/bin/env bash
# Makes sure the local Firebird server answers where the server-path tests connect (port 3050 of
# "localhost", by whichever address that name resolves to) and accepts the SYSDBA login its
# package wrote to /etc/firebird/3.0/SYSDBA.password. Starts the server when it does not answer
# and waits a bounded time; fails with a clear message otherwise. With --password it then prints
# that password alone, for the tests of a user who cannot read the file (only root can).
set -euo pipefail
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
passwords=/etc/firebird/3.0/SYSDBA.password
security=/var/lib/firebird/3.0/system/security3.fdb

fail() {
  echo "$1" >&2
  echo "To run the tests without the server, set KOV_NO_SERVER_TESTS=1." >&2
  exit 1
}
answers() { timeout 2 bash -c 'exec 3<>/dev/tcp/localhost/3050' 2>/dev/null; }
start() { $sudo service firebird3.0 "$1" >/dev/null 2>&1 || $sudo /etc/init.d/firebird3.0 "$1" >/dev/null 2>&1 || true; }
wait_until_it_answers() {
  for _ in $(seq 1 30); do
    answers && return 0
    sleep 1
  done
  fail "The Firebird server does not answer on localhost:3050 (package firebird3.0-server, service firebird3.0)."
}
password() { $sudo sed -n 's/^ *ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$passwords"; }
logs_in() { ISC_USER=sysdba ISC_PASSWORD="$1" timeout 10 fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1; }

answers || start start
wait_until_it_answers
pw=$(password)
[ -n "$pw" ] || fail "No SYSDBA password in $passwords."
if ! logs_in "$pw"; then
  # The package writes the password file, but sets the password in the security database only
  # when it could start the server while installing (it cannot in a container or chroot).
  echo "Setting the SYSDBA password of the local Firebird server from $passwords" >&2
  start stop
  echo "create or alter user sysdba password '${pw//\'/\'\'}';" | $sudo isql-fb -q -user sysdba "$security" >/dev/null
  $sudo chown -R firebird:firebird /var/lib/firebird/3.0/system
  start start
  wait_until_it_answers
  logs_in "$pw" || fail "The local Firebird server refuses the SYSDBA login of $passwords."
fi
[ "${1:-}" != --password ] || printf '%s\n' "$pw"
