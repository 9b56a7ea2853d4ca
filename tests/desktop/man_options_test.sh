#!/usr/bin/env bash
# A program's manual page documents exactly the options its --help prints (and,
# for a program with commands, exactly its commands), so an option added
# without a manual entry, or one dropped from the program but not the page,
# fails here. The page is read as man renders it.
#   man_options_test.sh PROGRAM MANUAL_PAGE
set -euo pipefail
program=$1 page=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Options from help text: the lines that start with an option, two spaces in,
# up to the gap before their description ("  -p, --port <device>  Serial...").
help_options() {
  grep -E '^  -' | sed -E 's/^  //; s/ {2,}.*//' | grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' |
    sed -E 's/^[ ,]//' | sort -u
}
# Commands from help text: the lines of its "Commands:" block.
help_commands() {
  sed -n '/^Commands:/,/^$/p' | { grep -E '^  [a-z]' || true; } | awk '{print $1}' | sort -u
}

rendered=$(LC_ALL=C MANWIDTH=250 man -l "$page" | col -b)
# One section of the rendered page, without its heading.
section() { sed -n "/^$1\$/,/^[A-Z]/p" <<<"$rendered" | sed '1d;$d'; }
# The page's entries are the tags at the first indent; their text sits deeper.
page_options() {
  section OPTIONS | grep -E '^ {7}-' | grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' |
    sed -E 's/^[ ,]//' | sort -u
}
page_commands() { section COMMANDS | { grep -E '^ {7}[a-z]' || true; } | awk '{print $1}' | sort -u; }

help=$("$program" --help)
options=$(help_options <<<"$help")
commands=$(help_commands <<<"$help")
for command in $commands; do
  options=$(printf '%s\n%s\n' "$options" "$("$program" "$command" --help | help_options)" | sort -u)
done

[ -n "$options" ] || { echo "no option found in $program --help:"; echo "$help"; exit 1; }
[ -n "$(page_options)" ] || { echo "no option found in the OPTIONS of $page:"; echo "$rendered"; exit 1; }

status=0
compare() {  # what, from help, from the page
  local missing extra
  missing=$(comm -23 <(echo "$2") <(echo "$3"))
  extra=$(comm -13 <(echo "$2") <(echo "$3"))
  if [ -n "$missing" ]; then echo "$(basename "$page"): $1 of --help without a manual entry: $missing" | tr '\n' ' '; echo; status=1; fi
  if [ -n "$extra" ]; then echo "$(basename "$page"): $1 in the manual that --help does not know: $extra" | tr '\n' ' '; echo; status=1; fi
}
compare options "$options" "$(page_options)"
compare commands "$commands" "$(page_commands)"
[ "$status" = 0 ] && echo "ok: $(wc -l <<<"$options") options$( [ -n "$commands" ] && echo " and $(wc -l <<<"$commands") commands") of $(basename "$program") documented in $(basename "$page")"
exit $status
