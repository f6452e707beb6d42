#!/usr/bin/env bash
# Completes keldoc-tool command lines with the bash completion, as bash does
# at a prompt, against the keldoc-tool in the folder TOOL_DIR; checks that the
# zsh completion parses.
set -euo pipefail
export PATH="$(cd "$1" && pwd):$PATH"
packaging="$(cd "$(dirname "$0")/../../packaging/completion" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# bash-completion is written for interactive shells: no -e, no -u.
set +eu
source /usr/share/bash-completion/bash_completion
source "$packaging/keldoc-tool.bash"
# complete WORD...: the completions of the last word, one line.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _keldoc_tool keldoc-tool "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

cd "$scratch"
touch a.keldoc b.keldoc photo.jpg notes.txt
mkdir folder
check() {
  local expected="$1"; shift
  local got
  got="$(complete_line "$@")"
  [ "$got" = "$expected" ] || fail "keldoc-tool ${*:2}: got '$got', expected '$expected'"
}
check "render" keldoc-tool re
check "--help --version batch convert info pdf print render text thumbnail trace" keldoc-tool ""
check "--dpi" keldoc-tool render a.keldoc --d
check "--quality" keldoc-tool convert --q
check "a.keldoc b.keldoc folder" keldoc-tool render ""
check "folder photo.jpg" keldoc-tool convert ""
check "" keldoc-tool render a.keldoc --dpi ""
check "--collate --copies" keldoc-tool print a.keldoc --co
check "" keldoc-tool print a.keldoc -P ""
check "notes.txt" keldoc-tool pdf a.keldoc -o no
check "notes.txt" keldoc-tool batch no
check "--shard --shard-by" keldoc-tool batch notes.txt --sh
check "hash position" keldoc-tool batch notes.txt --shard-by ""
check "folder" keldoc-tool batch notes.txt --base ""
check "" keldoc-tool batch notes.txt --thumbnail ""

if command -v zsh >/dev/null; then
  zsh -n "$packaging/_keldoc-tool" || fail "the zsh completion does not parse"
fi
echo "shell completion: ok"
