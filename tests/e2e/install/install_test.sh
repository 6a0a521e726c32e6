#!/usr/bin/env bash
# Installing and packaging: `cmake --install` into a fresh prefix puts the
# three programs, every man page of man/, the documentation, the demo scores
# and the bash completion in place; the installed kivro plays a score (UTF-8,
# LF line ends, a long name) from its own prefix, without a terminal; the
# completion offers score files; `cpack -G DEB` makes a .deb with the same
# files under /usr, whose dependencies name the package of every library
# the programs link.
# Usage: install_test.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

# The files it must hold, and nothing beside them but further programs.
expected=(bin/kivro bin/octflip bin/kivro-export share/bash-completion/completions/kivro
  share/doc/kivro/README.md)
for page in "$source"/man/*.1; do expected+=("share/man/man1/$(basename "$page").gz"); done
for doc in "$source"/docs/*.md; do expected+=("share/doc/kivro/$(basename "$doc")"); done
for score in "$source"/examples/*.mml; do expected+=("share/kivro/examples/$(basename "$score")"); done
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
missing=$(comm -23 "$work/expected" "$work/installed")
[ -z "$missing" ] || fail "not installed: $missing"
extra=$(comm -13 "$work/expected" "$work/installed" | grep -v '^bin/' || true)
[ -z "$extra" ] || fail "installed beside the expected files: $extra"
if grep -E '^bin/.*(test|bench|fuzz|check)' "$work/installed"; then fail "a test program is installed"; fi
for program in kivro octflip kivro-export; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done

# The man pages render without a warning.
for page in "$prefix"/share/man/man1/*.gz; do
  warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$(basename "$page") does not render"
done

# The installed programs answer and play.
"$prefix/bin/kivro" --version | grep -qx "kivro 1.1" || fail "installed kivro --version"
[ "$(printf 'c<d;<\n' | "$prefix/bin/octflip")" = "$(printf 'c>d;<\r')" ] || fail "installed octflip"
cmp -s "$prefix/share/kivro/examples/sakura.mml" "$source/examples/sakura.mml" || fail "demo score"
mkdir "$work/songs"
printf ';"$60よろこびの歌\nT240 L16 CDE\n' >"$work/songs/ode to joy.mml"
rc=0
(cd "$work/songs" && setsid -w "$prefix/bin/kivro" "ode to joy" </dev/null >"$work/played" 2>"$work/played.err") || rc=$?
[ "$rc" -eq 0 ] || fail "the installed kivro ended with $rc: $(cat "$work/played" "$work/played.err")"
grep -qF "よろこびの歌" "$work/played" || fail "no telop in: $(cat "$work/played")"
grep -qF "曲が終わりました" "$work/played" || fail "not played to its end: $(cat "$work/played")"

# The completion offers directories and score files.
mkdir -p "$work/complete/sub dir"
touch "$work/complete/ode to joy.mml" "$work/complete/Song.MDT" "$work/complete/notes.txt"
offered=$(cd "$work/complete" && bash -c '
  source "$1"
  COMP_WORDS=(kivro ""); COMP_CWORD=1; _kivro
  printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$prefix/share/bash-completion/completions/kivro")
[ "$offered" = "$(printf 'Song.MDT\node to joy.mml\nsub dir')" ] || fail "completion offered: $offered"
options=$(bash -c 'source "$1"; COMP_WORDS=(kivro --v); COMP_CWORD=1; _kivro; echo "${COMPREPLY[*]}"' \
  _ "$prefix/share/bash-completion/completions/kivro")
[ "$options" = "--version" ] || fail "completion of options: $options"

# The package: the same files under /usr, dependencies from dpkg-shlibdeps.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$work/packaged"
diff "$work/installed" "$work/packaged" >/dev/null || fail "the package differs: $(diff "$work/installed" "$work/packaged")"
depends=$(dpkg-deb -f "$deb" Depends)
[ "$(dpkg-deb -f "$deb" Package)" = kivro ] || fail "package name"
for program in kivro octflip kivro-export; do
  for library in $(objdump -p "$build/$program" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldd "$build/$program" | awk -v l="$library" '$1 == l {print $3}')
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null ||
            dpkg -S "${path#/usr}" 2>/dev/null || true)
    package=${owner%%:*}
    [ -n "$package" ] || fail "no package owns $library ($path)"
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
      fail "$program links $library of $package, which Depends lacks: $depends"
  done
done
echo "ok: $(wc -l <"$work/installed") files; Depends: $depends"
