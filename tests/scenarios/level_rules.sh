#!/usr/bin/env bash
# The level mode's rules: speeds, the goal preview, lock passes with chains and settling, the rising row,
# the added cell and the clear bonus.
cd "$(dirname "$0")" && exec python3 level_rules.py "$1"
