#!/bin/sh
# Checks a manual page as a reader sees it: groff renders it without a
# warning, and at no width from 60 to 120 columns does it break a word with
# a hyphen of its own, which a person copying a command from the page would
# copy too. Rendered in a UTF-8 locale, as a Polish reader has the Polish
# pages.
set -u
page=$1
export LC_ALL=C.UTF-8
# The page is ASCII, its Polish letters written as groff's escapes (\[z a.]
# for z with a dot): where man finds no preconv, as with no PATH set, it
# reads a page as Latin-1 and drops every other letter.
outside_ascii=$(LC_ALL=C grep -n '[^[:print:][:space:]]' "$page")
if [ -n "$outside_ascii" ]; then
  echo "a character outside ASCII, to be written as a groff escape:"
  echo "$outside_ascii"
  exit 1
fi
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
# groff marks a word it breaks with its hyphenation character; set to a
# dagger, which no page holds, it tells those breaks from the page's own
# hyphens.
status=0
width=60
while [ "$width" -le 120 ]; do
  rendered=$({ printf '.shc \\[dd]\n'; cat "$page"; } |
    MANWIDTH=$width man -l - 2>/dev/null)
  if [ -z "$rendered" ]; then
    echo "nothing rendered at $width columns"
    exit 1
  fi
  broken=$(printf '%s\n' "$rendered" | grep -n "$(printf '\342\200\241')")
  if [ -n "$broken" ]; then
    echo "a word broken at $width columns:"
    echo "$broken"
    status=1
  fi
  width=$((width + 1))
done
exit "$status"
