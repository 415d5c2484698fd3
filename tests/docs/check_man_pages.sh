#!/usr/bin/env bash
# Renders each manual page with man and fails on any warning it gives (the
# way Debian's checks render them). Usage: check_man_pages.sh PAGE...
set -euo pipefail
if ! command -v man >/dev/null; then
  echo "man is missing (scripts/install-deps.sh installs man-db and groff-base)"
  exit 77
fi
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
  # The page must also show its name section, which a broken header loses.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || { echo "$page: no NAME section"; status=1; }
done
[ $status -eq 0 ] && echo "$# manual pages render without warnings"
exit $status
