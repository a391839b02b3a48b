#!/bin/sh
# A throwaway PostgreSQL server for the tests, in a folder of its own.
# Usage: scripts/test_postgres.sh start <empty folder>   prints the server's libpq URL
#        scripts/test_postgres.sh stop <folder>          stops the server and removes the folder
# The server listens on a free port of 127.0.0.1 only, runs with fsync off, and lets in its one
# user "uv_test" with a password made up at start (scram-sha-256). As root it runs as "postgres",
# since initdb refuses root.
set -eu

usage() {
    echo "usage: scripts/test_postgres.sh start|stop <folder>" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2

bindir=$(pg_config --bindir 2>/dev/null || true)
for candidate in "$bindir" /usr/lib/postgresql/15/bin; do
    if [ -n "$candidate" ] && [ -x "$candidate/initdb" ]; then
        bindir=$candidate
        break
    fi
done

# Runs a server program as the user that owns the data folder.
as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case "$action" in
start)
    if [ ! -x "$bindir/initdb" ]; then
        echo "test_postgres.sh: initdb not found; install postgresql-15 (scripts/setup.sh --tests)" >&2
        exit 1
    fi
    mkdir -p "$dir"
    password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$password" >"$dir/password"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres: "$dir"
    fi
    as_server_user "$bindir/initdb" -D "$dir/data" -U uv_test -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=scram-sha-256 --pwfile="$dir/password" -N >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    # Another program may take the chosen port before the server does; a new port is tried then.
    for attempt in 1 2 3; do
        port=$(free_port)
        if as_server_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 -o \
            "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
            start >/dev/null; then
            url="postgresql://uv_test:$password@127.0.0.1:$port/postgres"
            printf '%s\n' "$url" >"$dir/url"
            printf '%s\n' "$url"
            exit 0
        fi
        echo "test_postgres.sh: the server did not start on port $port (attempt $attempt)" >&2
    done
    cat "$dir/server.log" >&2
    exit 1
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server_user "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
*)
    usage
    ;;
esac
