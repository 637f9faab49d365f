# quietly COMMAND...: runs it with its standard output kept back unless it fails; then that output
# goes to standard error, so that a script that stops says why (ninja writes a compiler's errors to
# standard output, which the scripts otherwise keep back).
quietly() {
  local log status=0
  log="$(mktemp)"
  "$@" >"$log" || status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
