#!/usr/bin/env bash
# Two headless games play each other through a real quarrow-server on loopback: a whole match with
# bombs both ways, a replay and an opponent whose game stops dead.
cd "$(dirname "$0")" && exec python3 battle_network.py "$1"
