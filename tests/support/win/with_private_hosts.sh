#!/usr/bin/env bash
# with_private_hosts.sh <state folder> <command> [arguments...]
# Runs the command in a mount namespace of its own whose /etc/hosts is a private copy, named to the command in
# TARSEL_PRIVATE_HOSTS: a test may add names to that copy (every program it starts resolves through it, Wine's
# included) while the machine's own /etc/hosts is never written. Making the namespace needs root.
set -euo pipefail
state=$1
shift
mkdir -p "$state"
TARSEL_PRIVATE_HOSTS="$(cd "$state" && pwd)/hosts"
export TARSEL_PRIVATE_HOSTS
cp /etc/hosts "$TARSEL_PRIVATE_HOSTS"
exec unshare --mount --propagation private \
  sh -c 'mount --bind "$TARSEL_PRIVATE_HOSTS" /etc/hosts && exec "$@"' private-hosts "$@"
