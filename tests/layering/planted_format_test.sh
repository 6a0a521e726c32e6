#!/usr/bin/env bash
# The format check passes a file laid out by the project's .clang-format and
# fails, naming it, one that is not.
set -euo pipefail
check=$1 style=$2
tree=$(mktemp -d "${TMPDIR:-/tmp}/kivro-format.XXXXXX")
trap 'rm -rf "$tree"' EXIT
cp "$style" "$tree/.clang-format"
mkdir -p "$tree/engine"
printf 'int Twice(int x) { return 2 * x; }\n' > "$tree/engine/twice.cpp"
bash "$check" "$tree" || { echo "a clean tree failed the check"; exit 1; }
printf 'int  Twice( int x ){return 2*x;}\n' > "$tree/engine/twice.cpp"
if out=$(bash "$check" "$tree" 2>&1); then echo "the check missed a misformatted file"; exit 1; fi
grep -q 'engine/twice.cpp' <<<"$out" || { echo "the check did not name the file: $out"; exit 1; }
echo "the check catches a misformatted file"
