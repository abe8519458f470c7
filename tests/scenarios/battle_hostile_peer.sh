#!/usr/bin/env bash
# A hostile battle peer through a real quarrow-server on loopback: bombs its locks never earned reach
# the other game once, then count no more that round.
cd "$(dirname "$0")" && exec python3 battle_hostile_peer.py "$1"
