#!/usr/bin/env bash
# Build step: turns the built vesmar's own help texts (`vesmar --help`, then
# `vesmar help CMD` for every command the overview lists) into the man page
# vesmar.1 and the bash completion script, so neither can drift from the tool.
#   help_pages.sh VESMAR VERSION MAN_OUT COMPLETION_OUT
set -euo pipefail
cli=$1 version=$2 man_out=$3 completion_out=$4
fail() { echo "help_pages: $*" >&2; exit 1; }

overview=$("$cli" --help) || fail "'$cli --help' failed"
[[ $overview == usage:* ]] || fail "'vesmar --help' does not start with 'usage:'"
# The overview lists one command per indented line, before the first heading
# ("Options for every command:").
mapfile -t commands < <(awk '/:$/ {exit} /^  [a-z]+( |$)/ {print $1}' <<<"$overview")
[ ${#commands[@]} -gt 0 ] || fail "no commands found in 'vesmar --help'"
declare -A help
for c in "${commands[@]}"; do
  text=$("$cli" help "$c" 2>/dev/null) || text=$("$cli" "$c" --help) ||
    fail "neither 'vesmar help $c' nor 'vesmar $c --help' works"
  [[ $text == usage:* ]] || fail "the help of '$c' does not start with 'usage:'"
  help[$c]=$text
done

# --- man page: every text verbatim in no-fill blocks, escaped for roff.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
# NAME: the overview's first sentence after the usage lines.
summary=$(awk 'seen && NF {print; exit} /^$/ {seen=1}' <<<"$overview")
summary=${summary#A }
summary=${summary%.}
{
  printf '.TH VESMAR 1 "" "vesmar %s" "User Commands"\n' "$version"
  printf '.SH NAME\nvesmar \\- %s\n' "$(roff <<<"$summary")"
  printf '.SH SYNOPSIS\n.nf\n'
  awk '/^$/ {exit} {print}' <<<"$overview" | sed 's/^usage: //; s/^       //' | roff
  printf '.fi\n.SH DESCRIPTION\n.nf\n'
  awk 'seen {print} /^$/ {seen=1}' <<<"$overview" | roff
  printf '.fi\n.SH COMMANDS\n'
  for c in "${commands[@]}"; do
    printf '.SS %s\n.nf\n' "$c"
    roff <<<"${help[$c]}"
    printf '.fi\n'
  done
  printf '.SH EXAMPLES\n'
  example() { printf '.TP\n.B %s\n%s\n' "$(roff <<<"$1")" "$(roff <<<"$2")"; }
  example "vesmar list bgcg.pak" "The entries of one archive, with a totals line."
  example "vesmar list -h 'profile0/*.pak' 'cg*'" \
    "The entries beginning with cg in every archive of profile0, one block each, then a total."
  example "vesmar extract voice.pak -o voices" "Every entry of voice.pak into the folder voices."
  example "vesmar extract 'profile0/*.pak' '*.cz?' -o pictures --png" \
    "The CZ pictures of every archive of profile0 as PNG, laid out for display, in a folder per archive inside pictures."
  example "vesmar extract -a 'disc1/*.pak' 'disc2/*.pak' -- 'bg*' -o out" \
    "The entries beginning with bg from the archives of two folders, a folder per archive inside out."
  example "vesmar extract bundle.pak -p other.pak" \
    "The entry other.pak of bundle.pak, although other.pak is an archive in the current folder too."
  example "vesmar extract charcg.pak cgak15.bmpA -O > cgak15.bmp" \
    "One picture at its own size to standard output (refused on a terminal without --force)."
  example "vesmar picture title.cz -o title.png" "A bare CZ file decoded to PNG."
  example "vesmar unpack sys.pak sys && vesmar pack sys -o sys-new.pak" \
    "An archive to a folder and back, after editing its files."
  printf '.SH SEE ALSO\n'
  printf '.BR tar (1),\n.BR unzip (1),\n.BR 7z (1);\n'
  printf 'the help of each command:\n.B vesmar help\n.IR COMMAND .\n'
} >"$man_out.tmp"
mv "$man_out.tmp" "$man_out"

# --- bash completion. An option line of a help text reads
# "  -o, --output DIR   description": the names before the first double
# space, then an upper-case argument (DIR, N, PATH) or one literal value
# (--as raw, --as bmp4d, ...), or nothing for a flag. The usage lines name
# options too, in brackets: "[-o OUT]", "[-k | --overwrite]".
options_of() {
  awk '/^ +-/ {
    sub(/^ +/, ""); split($0, parts, /  /); n = split(parts[1], names, /, /)
    arg = ""
    if (split(names[n], last, / /) > 1) { names[n] = last[1]; arg = last[2] }
    for (i = 1; i <= n; i++) print names[i] "\t" arg
  }
  /^$/ { usage_done = 1 }
  !usage_done && /^(usage: |       )/ {
    line = $0
    while (match(line, /\[[^][]*\]/)) {
      n = split(substr(line, RSTART + 1, RLENGTH - 2), alternatives, / \| /)
      for (i = 1; i <= n; i++)
        if (split(alternatives[i], words, / /) >= 1 && words[1] ~ /^-/)
          print words[1] "\t" (words[2] ~ /^[A-Z]/ ? words[2] : "")
      line = substr(line, RSTART + RLENGTH)
    }
  }' <<<"$1"
}
# What a command's first operand is, from its usage line: archives, pictures,
# a command name, or any file.
operand_of() {
  local word
  word=$(awk 'NR == 1 {for (i = 1; i <= NF; i++) if ($i == c) {print $(i + 1); exit}}' \
    c="$1" <<<"$2")
  word=${word#[}
  case $word in
    ARCHIVE*) echo archive ;;
    COMMAND*) echo command ;;
    FILE* | PICTURE* | IMAGE*) echo picture ;;
    *) echo file ;;
  esac
}

global_section=$(awk '/:$/ {on=1; next} on' <<<"$overview")
{
  echo "# bash completion for vesmar $version, generated from its help texts."
  echo "_vesmar_commands='${commands[*]}'"
  printf "_vesmar_global_options='%s'\n" "$(options_of "$global_section" | cut -f1 | xargs)"
  echo '# The options of a command, and what the argument of each is.'
  echo '_vesmar_options() {'
  echo '  case $1 in'
  for c in "${commands[@]}"; do
    printf "    %s) echo '%s' ;;\n" "$c" "$(options_of "${help[$c]}" | cut -f1 | sort -u | xargs)"
  done
  echo '  esac'
  echo '}'
  echo '_vesmar_argument() {'
  echo '  case "$1 $2" in'
  for c in "${commands[@]}" ""; do
    if [ -n "$c" ]; then text=${help[$c]}; else text=$global_section; fi
    declare -A args=()
    while IFS=$'\t' read -r name arg; do
      [ -n "$arg" ] || continue
      if [[ $arg == [A-Z]* ]]; then args[$name]=$arg; else args[$name]+="${args[$name]:+ }$arg"; fi
    done < <(options_of "$text")
    for name in "${!args[@]}"; do
      if [ -n "$c" ]; then pattern="'$c $name'"; else pattern="*' $name'"; fi
      printf "    %s) echo '%s' ;;\n" "$pattern" "${args[$name]}"
    done
    unset args
  done
  echo '  esac'
  echo '}'
  echo '_vesmar_operand() {'
  echo '  case $1 in'
  for c in "${commands[@]}"; do
    printf '    %s) echo %s ;;\n' "$c" "$(operand_of "$c" "${help[$c]}")"
  done
  echo '  esac'
  echo '}'
  cat <<'EOF'
_vesmar() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local i word command="" argument
  COMPREPLY=()
  # "--output=DIR": bash makes the '=' a word of its own.
  if [ "$cur" = "=" ]; then
    cur=""
  elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -gt 2 ]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [ -n "$(_vesmar_argument "$command" "$word")" ]; then
      ((i++))
      [ "${COMP_WORDS[i]}" != "=" ] || ((i++))
    elif [ "$word" = "=" ]; then
      ((i++))
    elif [[ $word != -* ]] && [ -z "$command" ]; then
      command=$word
    fi
  done
  if [ "$COMP_CWORD" -gt 1 ]; then
    argument=$(_vesmar_argument "$command" "$prev")
    case $argument in
      "") ;;
      DIR) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
      PATH | FILE | OUT) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
      [A-Z]*) return ;;
      *) mapfile -t COMPREPLY < <(compgen -W "$argument" -- "$cur"); return ;;
    esac
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_vesmar_options "$command") $_vesmar_global_options" -- "$cur")
    return
  fi
  if [ -z "$command" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$_vesmar_commands" -- "$cur")
    return
  fi
  case $(_vesmar_operand "$command") in
    command) mapfile -t COMPREPLY < <(compgen -W "$_vesmar_commands" -- "$cur") ;;
    archive) mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[pP][aA][kK]' -- "$cur") ;;
    picture) mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[cC][zZ]*' -- "$cur") ;;
    *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}
complete -o filenames -F _vesmar vesmar
EOF
} >"$completion_out.tmp"
bash -n "$completion_out.tmp" || fail "the generated completion script does not parse"
mv "$completion_out.tmp" "$completion_out"
