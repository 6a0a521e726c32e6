#!/usr/bin/env bash
# Installing and packaging: `cmake --install` into a fresh prefix puts the
# programs, every man page of man/, the documentation with the licence, the
# demo scores and the bash completion in place; the installed kivro plays a
# score from its own prefix, without a terminal; the completion offers score
# files; `cpack -G DEB` makes a .deb with the same files under /usr and
# Debian's copyright file, whose dependencies name the package of every
# library the programs link.
# Usage: install_test.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
. "$(dirname "$0")/install_checks.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
check_installed_files "$prefix" "$source" "$work/installed"
check_man_pages "$prefix"
check_installed_programs "$prefix" "$source" "$work"
check_completion "$prefix" "$work"

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
depends=$(check_package "$(ls "$work"/package/*.deb)" "$work/installed" "$build")
echo "ok: $(wc -l <"$work/installed") files; Depends: $depends"
