#!/usr/bin/env bash
# The goals panel: each goal type's counting, labels, done flags and the preview's layout.
cd "$(dirname "$0")" && exec python3 level_goals.py "$1"
