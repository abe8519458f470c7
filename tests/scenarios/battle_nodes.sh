#!/usr/bin/env bash
# The same two headless games, each on its own node of two quarrow-server nodes sharing one PostgreSQL
# and one Redis: matched across the nodes, moved to one by the ticket, a whole match, a replay and an
# opponent whose game stops dead.
cd "$(dirname "$0")" && exec python3 battle_network.py "$1" nodes
