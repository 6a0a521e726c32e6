#!/usr/bin/env bash
# Runs every benchmark against a build directory (default: build) and prints
# the figures. Each block below belongs to one area.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
