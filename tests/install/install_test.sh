#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix, and checks that
# the installed vesmar runs from there alone (no LD_LIBRARY_PATH, no build
# tree), that exactly the expected files are installed, and that the man page
# and the bash completion made from the help texts are usable.
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "${1:?usage: install_test.sh BUILD_DIR VERSION}" && pwd)
version=${2:?usage: install_test.sh BUILD_DIR VERSION}
work=$(mktemp -d "${TMPDIR:-/tmp}/vesmar-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Cross-build folders are given at install time; a stand-in holds two plug-ins
# and a file that must not be copied.
mkdir -p "$work/win"
printf 'spi' >"$work/win/vesmar.spi"
printf 'sph' >"$work/win/vesmar.sph"
printf 'log' >"$work/win/build.log"
VESMAR_WINDOWS_DLLS=$work/win cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
mv "$work/prefix" "$work/moved"
prefix=$work/moved

# Exactly these files, wherever GNUInstallDirs puts the library.
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||; s|^lib[^/]*/\(.*/\)\{0,1\}libvesmar\.so$|LIB/libvesmar.so|' | sort)
# The desktop integrations the build has add their own (the build lists them).
expected=$( (printf '%s\n' bin/vesmar LIB/libvesmar.so share/bash-completion/completions/vesmar \
  share/man/man1/vesmar.1 share/vesmar/windows/vesmar.sph share/vesmar/windows/vesmar.spi
  if [ -f "$build/desktop_install_files.txt" ]; then grep -v '^$' "$build/desktop_install_files.txt"; fi) | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
cmp -s "$work/win/vesmar.spi" "$prefix/share/vesmar/windows/vesmar.spi" ||
  fail "vesmar.spi was not copied as it is"

# The moved binary finds its library inside the moved prefix, by a relative path.
vesmar=$prefix/bin/vesmar
runpath=$(readelf -d "$vesmar" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == '$ORIGIN/'* ]] || fail "run path is '$runpath', not relative to \$ORIGIN"
[[ $runpath != *"$build"* ]] || fail "run path '$runpath' points into the build tree"
resolved=$(env -u LD_LIBRARY_PATH ldd "$vesmar" | awk '$1 == "libvesmar.so" {print $3}')
[[ $resolved == "$prefix"/* ]] || fail "libvesmar.so resolves to '$resolved', not inside $prefix"
info=$(env -u LD_LIBRARY_PATH "$vesmar" info) || fail "the installed vesmar info failed"
reported=$(env -u LD_LIBRARY_PATH "$vesmar" --version) || fail "the installed vesmar --version failed"
grep -qwF -- "$version" <<<"$reported" || fail "vesmar --version says '$reported', the build is $version"
grep -q '00AM' <<<"$info" || fail "the installed vesmar info does not show the plug-in's texts:
$info"

# Man page: a section for every command the overview lists, and roff that
# renders without warnings where groff is installed.
man=$prefix/share/man/man1/vesmar.1
commands=$(env -u LD_LIBRARY_PATH "$vesmar" --help | awk '/:$/ {exit} /^  [a-z]+( |$)/ {print $1}')
[ -n "$commands" ] || fail "no commands in vesmar --help"
for c in $commands; do
  grep -qx ".SS $c" "$man" || fail "the man page has no section for '$c'"
done
grep -qF ".TH VESMAR 1 \"\" \"vesmar $version\"" "$man" || fail "the man page's title line does not carry $version"
grep -qx ".SH EXAMPLES" "$man" || fail "the man page has no EXAMPLES"
see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$man")
[[ $see_also == *"tar (1)"* && $see_also != *README* ]] ||
  fail "the man page's SEE ALSO names what is not installed: $see_also"
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$man" 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
fi

# Completion: what TAB offers for a command line, in a folder holding an
# archive, a picture, another file and a subfolder.
mkdir -p "$work/cwd/sub"
touch "$work/cwd/a.pak" "$work/cwd/B.PAK" "$work/cwd/pic.cz3" "$work/cwd/notes.txt"
complete_line() {  # prints the sorted completions of the words given, the last being typed
  (cd "$work/cwd" && bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vesmar
    printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' _ "$prefix/share/bash-completion/completions/vesmar" "$@")
}
cases=(
  "vesmar ex|extract"
  "vesmar extract --ou|--output"
  "vesmar list |B.PAK a.pak sub"
  "vesmar extract a.pak -o |sub"
  "vesmar picture |pic.cz3 sub"
  "vesmar --plugin lib.so ex|extract"
  "vesmar extract a.pak --as bmp|bmp4d bmpA"
  "vesmar extract a.pak --output = |sub"
  "vesmar extract a.pak --output = s|sub"
  "vesmar --plugin = lib.so ex|extract"
  "vesmar extract a.pak --fo|--force"
  "vesmar list --pa|--pattern"
  "vesmar picture pic.cz3 --to|--to-stdout"
)
# Only once the command has a help command of its own.
grep -qx help <<<"$commands" && cases+=("vesmar help l|list")
for case in "${cases[@]}"; do
  line=${case%%|*} want=${case#*|}
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  got=$(complete_line "${words[@]}")
  [ "$got" = "$want" ] || fail "completing '$line': got '$got', expected '$want'"
done

[ "$failures" -eq 0 ] || exit 1
echo "install: prefix moved, vesmar runs from it; man page and completion check out"
