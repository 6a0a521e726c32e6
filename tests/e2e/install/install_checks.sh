# shellcheck shell=bash
# Checks of an installed prefix and of the Debian package, shared by the
# install test and scripts/test-user-routes.sh. Source it; each check ends the
# script with "FAIL: ..." on the first fault.
fail() { echo "FAIL: $*" >&2; exit 1; }

# The files a prefix must hold, and nothing beside them but further programs;
# the sorted list of what it holds goes to $3.
check_installed_files() {
  local prefix=$1 source=$2 listing=$3
  local expected=(bin/kivro bin/octflip bin/kivro-export share/bash-completion/completions/kivro
    share/doc/kivro/README.md share/doc/kivro/LICENSE share/doc/kivro/copyright)
  local page doc score
  for page in "$source"/man/*.1; do expected+=("share/man/man1/$(basename "$page").gz"); done
  for doc in "$source"/docs/*.md; do expected+=("share/doc/kivro/$(basename "$doc")"); done
  for score in "$source"/examples/*.mml; do expected+=("share/kivro/examples/$(basename "$score")"); done
  (cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$listing"
  local missing extra
  missing=$(printf '%s\n' "${expected[@]}" | sort | comm -23 - "$listing")
  [ -z "$missing" ] || fail "not installed: $missing"
  extra=$(printf '%s\n' "${expected[@]}" | sort | comm -13 - "$listing" | grep -v '^bin/' || true)
  [ -z "$extra" ] || fail "installed beside the expected files: $extra"
  if grep -E '^bin/.*(test|bench|fuzz|check)' "$listing"; then fail "a test program is installed"; fi
  local program
  for program in kivro octflip kivro-export; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
  done
  cmp -s "$prefix/share/doc/kivro/LICENSE" "$source/LICENSE" || fail "LICENSE"
}

# Every man page renders without a warning.
check_man_pages() {
  local prefix=$1 page warnings
  for page in "$prefix"/share/man/man1/*.gz; do
    warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$(basename "$page") does not render"
  done
}

# The installed programs answer, and kivro plays a score (UTF-8, LF line
# ends, a long name) from its own prefix without a terminal. $3 is a folder
# to work in.
check_installed_programs() {
  local prefix=$1 source=$2 work=$3
  "$prefix/bin/kivro" --version | grep -qx "kivro 1.1" || fail "installed kivro --version"
  "$prefix/bin/kivro-export" --version | grep -q "1.1" || fail "installed kivro-export --version"
  [ "$(printf 'c<d;<\n' | "$prefix/bin/octflip")" = "$(printf 'c>d;<\r')" ] || fail "installed octflip"
  cmp -s "$prefix/share/kivro/examples/sakura.mml" "$source/examples/sakura.mml" || fail "demo score"
  mkdir -p "$work/songs"
  printf ';"$60よろこびの歌\nT240 L16 CDE\n' >"$work/songs/ode to joy.mml"
  local rc=0
  (cd "$work/songs" && setsid -w "$prefix/bin/kivro" "ode to joy" </dev/null >"$work/played" 2>"$work/played.err") || rc=$?
  [ "$rc" -eq 0 ] || fail "the installed kivro ended with $rc: $(cat "$work/played" "$work/played.err")"
  grep -qF "よろこびの歌" "$work/played" || fail "no telop in: $(cat "$work/played")"
  grep -qF "曲が終わりました" "$work/played" || fail "not played to its end: $(cat "$work/played")"
}

# The completion offers directories, score files and the options.
check_completion() {
  local prefix=$1 work=$2 offered options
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
}

# The package $1 holds the files of listing $2 under /usr, with Debian's
# copyright file, and its Depends name the package of every library the
# programs of build folder $3 link. Prints the Depends.
check_package() {
  local deb=$1 listing=$2 build=$3 packaged depends
  [ "$(dpkg-deb -f "$deb" Package)" = kivro ] || fail "package name"
  packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
  [ "$packaged" = "$(cat "$listing")" ] || fail "the package differs: $(diff "$listing" <(echo "$packaged"))"
  local copyright
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kivro/copyright)
  [ "$(head -n 1 <<<"$copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "copyright is not machine-readable: $copyright"
  grep -qx "Copyright: 2026 the kivro authors" <<<"$copyright" || fail "copyright holder: $copyright"
  [ "$(grep -c '^License: Expat$' <<<"$copyright")" -eq 2 ] || fail "copyright licence: $copyright"
  depends=$(dpkg-deb -f "$deb" Depends)
  local program library path owner package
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
  echo "$depends"
}
