#!/usr/bin/env bash
# Stage select: button looks by progress, the scroll target, scrolling, the star reward, the way back.
cd "$(dirname "$0")" && exec python3 stage_select.py "$1"
