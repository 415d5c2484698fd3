# Bash completion for compactor: its options, the file of -o, and the files
# to work on (those ending in .huf with -d or -t, the others without).
_compactor() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if [[ $previous == -o || $previous == --output ]]; then
    compopt -o filenames 2>/dev/null || true
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
    return 0
  fi
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-d -t -c -o -f -k -q -v -h -V --decompress --test --stdout
      --output= --force --keep --quiet --verbose --help --version' -- "$current")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null || true
    return 0
  fi
  local word decompressing=
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == --decompress || $word == --test || $word =~ ^-[a-zA-Z]*[dt] ]] && decompressing=1
  done
  compopt -o filenames 2>/dev/null || true
  local name
  while IFS= read -r name; do
    if [[ -d $name ]] || { [[ -n $decompressing ]] && [[ $name == *.huf ]]; } ||
      { [[ -z $decompressing ]] && [[ $name != *.huf ]]; }; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$current")
  return 0
}
complete -F _compactor compactor
