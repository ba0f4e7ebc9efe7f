#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server on loopback for the tests.
#   scripts/pg-test-server.sh start DIR PORT   (prints nothing; the server runs as user postgres)
#   scripts/pg-test-server.sh stop DIR
#   scripts/pg-test-server.sh halt DIR         (stops the server of DIR, keeping its data)
#   scripts/pg-test-server.sh resume DIR [PORT] (starts it again as it was: port, options, data)
#   scripts/pg-test-server.sh free-port        (prints the first free port from 55432 on)
#   scripts/pg-test-server.sh start-free DIR [FIRST [LAST]]
#                                              (starts on the first port from FIRST, 55432 by
#                                              default, where the server comes up, and prints it:
#                                              a port that looks free may still be taken by the
#                                              time the server binds it)
set -euo pipefail
cmd=$1 dir=${2:-}
if [ "$cmd" = free-port ]; then
  for p in $(seq 55432 55480); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; exit 0; fi
  done
  echo "no free port for the PostgreSQL test server" >&2
  exit 1
fi
if [ "$cmd" = start-free ]; then
  for p in $(seq "${3:-55432}" "${4:-$(( ${3:-55432} + 80 ))}"); do
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null && continue
    rm -rf "$dir"
    if "$0" start "$dir" "$p" 2> /dev/null; then echo "$p"; exit 0; fi
  done
  echo "the PostgreSQL test server did not start on any port" >&2
  exit 1
fi
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
run_as() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case "$cmd" in
  start)
    port=$3
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    run_as "$bin/initdb" -D "$dir/data" -A trust -U tarvex -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1
    # The options go into the server's own settings, so that "resume" starts it as it was.
    printf "port = %s\nunix_socket_directories = '%s'\nlisten_addresses = '127.0.0.1'\nfsync = off\nmax_connections = 200\n" \
      "$port" "$dir" | run_as tee -a "$dir/data/postgresql.conf" > /dev/null
    run_as "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w start > /dev/null || { tail -20 "$dir/log" >&2; exit 1; }
    psql -h 127.0.0.1 -p "$port" -U tarvex -d postgres -qc "create database tarvex_test" > /dev/null
    ;;
  stop)
    run_as "$bin/pg_ctl" -D "$dir/data" -m fast stop > /dev/null 2>&1 || true
    ;;
  halt)
    run_as "$bin/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null
    ;;
  resume)
    # The port and options are in the server's own settings since "start"; a PORT given
    # here must be the same.
    run_as "$bin/pg_ctl" -D "$dir/data" ${3:+-o "-p $3"} -l "$dir/log" -w start > /dev/null || { tail -20 "$dir/log" >&2; exit 1; }
    ;;
esac
