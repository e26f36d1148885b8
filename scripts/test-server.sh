#!/usr/bin/env bash
# A Firebird server of the test suite's own, on the loopback address:
#   test-server.sh start FOLDER   makes FOLDER (configuration, security database, database folder), starts the
#                                 server on a free port and writes FOLDER/port and FOLDER/password (mode 600);
#   test-server.sh stop FOLDER    stops it.
# The server account's password is made up here and kept in a file: it never appears on a command line.
set -euo pipefail
action=${1:?start or stop}
folder=${2:?folder}
engine=""
for c in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/aarch64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0; do
    [ -d "$c/plugins" ] && engine=$c && break
done
server=/usr/sbin/firebird

stop() {
    if [ -f "$folder/pid" ]; then
        pid=$(cat "$folder/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$folder/pid"
    fi
}

if [ "$action" = stop ]; then
    stop
    exit 0
fi

[ -x "$server" ] || { echo "The Firebird server is not installed ($server): run scripts/install-deps.sh" >&2; exit 1; }
[ -n "$engine" ] || { echo "The Firebird engine folder was not found" >&2; exit 1; }
stop
rm -rf "$folder"
mkdir -p "$folder/lock" "$folder/db"
folder=$(cd "$folder" && pwd)
for name in plugins intl firebird.msg plugins.conf UDF; do
    [ -e "$engine/$name" ] && ln -s "$engine/$name" "$folder/$name"
done

# A free port: the first one from a random start that nothing listens on.
port=$((31000 + RANDOM % 2000))
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

cat > "$folder/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $folder/security3.fdb
DatabaseAccess = Restrict $folder/db
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
echo "security.db = $folder/security3.fdb" > "$folder/databases.conf"

umask 077
head -c 12 /dev/urandom | base64 | tr -d '/+=' > "$folder/password"
password=$(cat "$folder/password")
export FIREBIRD=$folder FIREBIRD_LOCK=$folder/lock
echo "create database '$folder/security3.fdb';" | isql-fb -q >/dev/null
isql-fb -q -i /usr/share/firebird/3.0/security.sql "$folder/security3.fdb" >/dev/null
# The statement goes to isql on its standard input, never on a command line.
printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" |
    isql-fb -q -user SYSDBA "$folder/security3.fdb" >/dev/null

setsid "$server" >"$folder/server.log" 2>&1 </dev/null &
echo $! >"$folder/pid"
for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        echo "$port" >"$folder/port"
        echo "Firebird server on 127.0.0.1/$port, databases in $folder/db"
        exit 0
    fi
    sleep 0.1
done
echo "The Firebird server did not start; see $folder/server.log" >&2
cat "$folder/server.log" >&2 || true
stop
exit 1
