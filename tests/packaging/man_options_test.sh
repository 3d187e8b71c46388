#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page and --help name the same options, and the page formats
# without a warning. With --parsed, every option named is also one the program
# knows (its parser answers something other than "unknown option").
#   man_options_test.sh PROGRAM MANPAGE [--parsed]
set -euo pipefail
program=$1 page=$2 parsed=${3:-}
name=$(basename "$program")
status=0

# Option lines of --help start with a dash after at most four spaces; the names
# are the first words of the ", "-separated forms before the description.
help_options() {
  "$program" --help | sed -n 's/^ \{1,4\}\(-.*\)$/\1/p' | sed 's/   .*//' | tr ',' '\n' |
    awk '$1 ~ /^-/ {print $1}' | sort -u
}

# Under .SH OPTIONS, the line after each .TP names the option with its aliases.
man_options() {
  awk '/^\.SH/ {inside = ($2 == "OPTIONS")} inside && tag {print} {tag = inside && /^\.TP/}' "$page" |
    grep -o '\(\\-\)\{1,2\}[A-Za-z0-9][A-Za-z0-9\\-]*' | sed 's/\\-/-/g' | sort -u
}

help_list=$(help_options)
man_list=$(man_options)
if [ -z "$help_list" ] || [ -z "$man_list" ]; then
  echo "FAIL: no options found (--help: '${help_list}', man page: '${man_list}')"
  exit 1
fi
only_help=$(comm -23 <(echo "$help_list") <(echo "$man_list"))
only_man=$(comm -13 <(echo "$help_list") <(echo "$man_list"))
if [ -n "$only_help" ]; then
  echo "FAIL: in '$name --help' but not under OPTIONS in $(basename "$page"):" $only_help
  status=1
fi
if [ -n "$only_man" ]; then
  echo "FAIL: under OPTIONS in $(basename "$page") but not in '$name --help':" $only_man
  status=1
fi

if [ "$parsed" = --parsed ]; then
  for option in $help_list $man_list; do
    answer=$("$program" "$option" </dev/null 2>&1 >/dev/null || true)
    if [[ $answer == *"unknown option"* ]]; then
      echo "FAIL: $name does not know $option, which its help or manual page names"
      status=1
    fi
  done
fi

warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $(basename "$page"):"
  echo "$warnings"
  status=1
fi

[ $status = 0 ] && echo "$name: --help and the manual page name the same options:" $help_list
exit $status
