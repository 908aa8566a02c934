# The Windows cross-build's tools and toolkit, and Wine to run what it makes. Needs packages.sh.

# The "windows" preset finds the cross-built toolkit through this variable.
export BRENVIK_WINDOWS_CACHE="${BRENVIK_WINDOWS_CACHE:-/var/cache/brenvik-windows}"

# Installs the cross-compiler, GoogleTest's sources, Wine, NSIS for the installer, icoutils for
# the program's icon and xdotool to drive its window, builds wxWidgets for MSW into the cache
# when it is not there yet (about 25 minutes once), and readies Wine's prefix.
prepare_windows_build() {
  require_packages cmake make dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev googletest wine wine64 \
    wx-common xvfb xauth x11-utils imagemagick nsis icoutils xdotool
  "$root/scripts/windows/build-deps"
  export WINEPREFIX="$BRENVIK_WINDOWS_CACHE/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Starts Wine's prefix (a display must be up).
start_wine() {
  wineboot --init >/dev/null 2>&1 || true
}
