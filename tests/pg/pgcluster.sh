#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: `start STATE` creates a cluster in a new
# temporary folder and starts it listening only on a socket in that folder; `stop STATE`
# stops it and removes the folder. STATE is a folder of the build tree where the script
# keeps what it needs between the two and where the tests read the connection:
#   STATE/url      the postgresql:// URL of the server's maintenance database
#   STATE/skipped  instead of url, why there is no server (only when the server
#                  programs are not installed; any other failure fails the start)
# The server refuses to run as root: as root the cluster belongs to a system user of
# its own, created the first time.
set -euo pipefail

action=${1:?usage: pgcluster.sh start|stop STATE}
state=${2:?usage: pgcluster.sh start|stop STATE}
server_user=vormel-pgtest
database_user=vormel

server_bin_dir() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && [ -x "$dir/postgres" ]; then
      echo "$dir"
      return
    fi
  done
  # A server installed elsewhere, on the PATH.
  local initdb
  initdb=$(command -v initdb 2>/dev/null || true)
  if [ -n "$initdb" ]; then dirname "$initdb"; fi
}

# Runs a server program as the user that owns the cluster.
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$server_user" -- "$@"
  else
    "$@"
  fi
}

ensure_server_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  id -u "$server_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$server_user"
}

stop_cluster() {
  [ -f "$state/cluster" ] || return 0
  local folder bin
  folder=$(cat "$state/cluster")
  bin=$(cat "$state/bin")
  if [ -d "$folder/data" ]; then
    # Immediate: the data is thrown away, there is nothing to flush.
    as_server_user "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$folder" in
    "${TMPDIR:-/tmp}"/vormel-pg.*) rm -rf "$folder" ;;
  esac
  rm -f "$state/cluster" "$state/bin" "$state/url"
}

start_cluster() {
  mkdir -p "$state"
  stop_cluster # a cluster left by an interrupted run
  rm -f "$state/skipped"
  local bin
  bin=$(server_bin_dir)
  if [ -z "$bin" ]; then
    echo "PostgreSQL server programs (initdb, pg_ctl) are not installed: tests on a server book are skipped" |
      tee "$state/skipped"
    return 0
  fi
  ensure_server_user
  # Under /tmp rather than the build tree: the server user must reach it, and the
  # socket's path must stay short.
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/vormel-pg.XXXXXX")
  echo "$folder" >"$state/cluster"
  echo "$bin" >"$state/bin"
  if [ "$(id -u)" -eq 0 ]; then chown "$server_user" "$folder"; fi
  chmod 700 "$folder"
  as_server_user "$bin/initdb" -D "$folder/data" -U "$database_user" --auth=trust \
    --encoding=UTF8 --locale=C --no-sync >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; exit 1; }
  # Only a socket, in the folder only this user and root can enter; no durability.
  as_server_user "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" start >/dev/null ||
    { cat "$folder/server.log" >&2; exit 1; }
  echo "postgresql:///postgres?host=$folder&user=$database_user" >"$state/url"
  echo "PostgreSQL test server started: $(cat "$state/url")"
}

case "$action" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) echo "usage: pgcluster.sh start|stop STATE" >&2; exit 2 ;;
esac
