#!/usr/bin/env bash
# The keys in the settings: a row waits for the next key, Escape keeps the old one, a key another
# action has changes places, kept keys are refused, the default keys come back; the keys are stored,
# read at the next start, pressed in the game and shown in the pause legend.
cd "$(dirname "$0")" && exec python3 settings_keys.py "$1"
