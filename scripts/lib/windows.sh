# The Windows cross-build's tools and toolkit, and Wine to run what it makes. Needs packages.sh.

# The "windows" preset finds the cross-built toolkit through this variable.
export BRENVIK_WINDOWS_CACHE="${BRENVIK_WINDOWS_CACHE:-/var/cache/brenvik-windows}"

# Installs the cross-compiler and Wine (packages.sh's windows_packages), builds wxWidgets for MSW
# into the cache when it is not there yet (about 25 minutes once on two cores), and readies
# Wine's prefix.
prepare_windows_build() {
  require_packages "${windows_packages[@]}"
  "$root/scripts/windows/build-deps"
  export WINEPREFIX="$BRENVIK_WINDOWS_CACHE/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Starts Wine's prefix (a display must be up).
start_wine() {
  wineboot --init >/dev/null 2>&1 || true
}
