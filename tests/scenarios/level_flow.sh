#!/usr/bin/env bash
# A level's life: line ends, short and faulty texts, the result panels, going on with the review prompt,
# the last level, the paid continue and the failed level.
cd "$(dirname "$0")" && exec python3 level_flow.py "$1"
