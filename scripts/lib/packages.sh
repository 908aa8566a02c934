# Installs those of the given Debian packages that are not installed yet (run as root). A
# machine that has them all is not touched: no package lists are fetched.
require_packages() {
  local package status missing=()
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What each step needs, named once. `scripts/install-deps --all` installs every list in one go.
linux_packages=(
  cmake make g++ pkg-config
  libwxgtk3.2-dev wx-common libgtk-3-dev media-types
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick fonts-dejavu-core openbox
  appstream desktop-file-utils
  libsystemd-dev libudev-dev libevdev-dev udev util-linux procps
)
lint_packages=(clang-format clang-tidy)
# Wine in the guest: Debian's Wine and the cross-compiler for its probe.
kernel_test_packages=(
  qemu-system-x86 busybox-static cpio udev libsdl2-dev
  g++-mingw-w64-x86-64-posix wine wine64
)
# CPack's dependency search: dpkg-shlibdeps, and file to find the binaries; Debian's package
# checker, and man to find the installed manual page.
package_packages=(dpkg-dev file lintian man-db)
# The cross-compiler, GoogleTest's sources, Wine, NSIS for the installer, icoutils for the
# program's icon and xdotool to drive its window from outside.
windows_packages=(
  cmake make dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev googletest wine wine64
  wx-common xvfb xauth x11-utils imagemagick nsis icoutils xdotool
)
