#!/usr/bin/env bash
# The shell's completion of compactor: options, and the files to work on
# (those ending in .huf only with -d or -t). Usage: completion_test.sh COMPLETION
set -euo pipefail
source "$1"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch book.txt book.txt.huf notes.huf
mkdir folder
status=0
expect() {
  local expected=$1; shift
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
  _compactor
  local got; got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  [ "$got" = "$expected" ] || { echo "compactor ${*:2}<TAB>: '$got', expected '$expected'"; status=1; }
}
expect "book.txt folder " compactor ""
expect "book.txt.huf folder notes.huf " compactor -d ""
expect "book.txt.huf folder notes.huf " compactor -vt ""
expect "book.txt book.txt.huf " compactor -o book
expect "--decompress " compactor --dec
expect "--help " compactor --h
exit $status
