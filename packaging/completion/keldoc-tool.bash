# bash completion for keldoc-tool: commands and options come from its own help,
# so they follow the program; files are .keldoc documents (pictures for convert,
# a manifest of any name for batch).

# The options of one command, or of the program, as its help lists them.
_keldoc_tool_options() {
  keldoc-tool "$@" --help 2>/dev/null |
    sed -n 's/^  \(-[^ ,]*\(, -[^ ,]*\)*\).*/\1/p' | tr -d ',' | tr ' ' '\n'
}

_keldoc_tool() {
  local cur prev words cword
  _init_completion || return

  if ((cword == 1)); then
    local commands
    commands=$(keldoc-tool --help 2>/dev/null | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local command=${words[1]}
  case $prev in
    -o | --output | --report)
      _filedir
      return
      ;;
    --base)
      _filedir -d
      return
      ;;
    --shard-by)
      COMPREPLY=($(compgen -W "position hash" -- "$cur"))
      return
      ;;
    -p | --pages | --page | -r | --dpi | --zoom | -s | --size | -q | --quality | -j | --jobs | \
      -P | --copies | --thumbnail | --name | --shard)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_keldoc_tool_options "$command")" -- "$cur"))
  elif [[ $command == convert ]]; then
    _filedir '@(jpg|jpeg|bmp)'
  elif [[ $command == batch ]]; then
    _filedir # the manifest: a list of documents
  else
    _filedir keldoc
  fi
}
complete -F _keldoc_tool keldoc-tool
