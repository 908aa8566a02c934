# Screenshots of the running program, for scripts that start it on a private X display.

# How the main frame's title begins ("Brenvik Control Panel v1.1 BETA" and so on), by which the
# program's window is found. The version after it comes from the build.
readonly BRENVIK_WINDOW_TITLE_PREFIX="Brenvik Control Panel v"

# Waits up to SECONDS for the program's window while process PID lives, lets it draw for DELAY
# seconds more, then saves a screenshot of it to FILE. Fails when the process ends first or no
# window appears in time; stopping the program is left to the caller.
screenshot_window() {
  local pid=$1 seconds=$2 delay=$3 file=$4 window="" tries
  for ((tries = seconds * 10; tries > 0; tries--)); do
    window=$(xwininfo -root -tree 2>/dev/null |
      awk -v title="\"$BRENVIK_WINDOW_TITLE_PREFIX" 'index($0, title) {print $1; exit}')
    [[ -n "$window" ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; return 1; }
    sleep 0.1
  done
  [[ -n "$window" ]] || { echo "no window appeared within $seconds s" >&2; return 1; }
  sleep "$delay"
  import -window "$window" "$file"
}
