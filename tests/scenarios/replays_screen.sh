#!/usr/bin/env bash
# The REPLAYS screen from the title: the list, choosing by keys and mouse, watch, star, delete (asked
# first), export, import and a dropped file; damaged and foreign files are refused and nothing else goes.
cd "$(dirname "$0")" && exec python3 replays_screen.py "$1"
