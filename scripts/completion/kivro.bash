# bash completion of kivro: its one argument is a score, so directories and
# score files (.mml and .mdt in any case) are offered, every file when no
# score file matches, and the options after a dash. Installed as
# share/bash-completion/completions/kivro.
_kivro() {
  local current=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  [ "$COMP_CWORD" -eq 1 ] || return 0
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--help -h --version' -- "$current")
    return 0
  fi
  compopt -o filenames 2>/dev/null
  local name lower
  local -a directories=() scores=() files=()
  while IFS= read -r name; do
    if [ -d "$name" ]; then
      directories+=("$name")
      continue
    fi
    files+=("$name")
    lower=${name,,}
    [[ $lower == *.mml || $lower == *.mdt ]] && scores+=("$name")
  done < <(compgen -f -- "$current")
  if [ ${#scores[@]} -eq 0 ]; then scores=("${files[@]}"); fi
  COMPREPLY=("${directories[@]}" "${scores[@]}")
}
complete -F _kivro kivro
