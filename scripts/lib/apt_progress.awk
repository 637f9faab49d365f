# apt's progress for scripts/install-deps, from the status lines that apt-get writes with
# APT::Status-Fd ("dlstatus:FILE:PERCENT:..." while it downloads, "pmstatus:PACKAGE:PERCENT:..."
# while it installs): one line at every tenth of each, so that a long install neither looks like a
# hang nor fills a CI log. Any other line (an error, a warning) passes through.
/^(dl|pm)status:/ {
  kind = /^dl/ ? "downloaded" : "installed"
  # After the kind comes the file's number or the package's name (which may carry its
  # architecture after a colon), then the percentage, then the message.
  line = $0
  sub(/^dlstatus:[^:]*/, "", line)
  sub(/^pmstatus:/, "", line)
  if (!match(line, /:[0-9.]+:/)) next
  percent = substr(line, RSTART + 1, RLENGTH - 2) + 0
  if (percent < shown[kind]) next
  message = substr(line, RSTART + RLENGTH)
  printf "install-deps: %s %d%% (%s)\n", kind, percent, message
  fflush()
  while (shown[kind] <= percent) shown[kind] += 10
  next
}
{ print; fflush() }
