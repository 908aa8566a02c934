# udev's compiled hardware database and its running daemon, brought up to date with the files in
# /usr/lib/udev and /etc/udev. Where udev is missing or not running (a container, a build
# machine) nothing fails: udev reads the files when it next starts.

update_hwdb() {
    command -v systemd-hwdb >/dev/null 2>&1 || return 0
    # udev uses the database under /etc when there is one, else the one under /usr.
    if [ -e /etc/udev/hwdb.bin ]; then
        systemd-hwdb update || echo "brenvik-control-panel: systemd-hwdb update failed" >&2
    fi
    systemd-hwdb --usr update || echo "brenvik-control-panel: systemd-hwdb --usr update failed" >&2
}

reload_udev() {
    command -v udevadm >/dev/null 2>&1 || return 0
    udevadm control --ping --timeout=10 >/dev/null 2>&1 || return 0
    udevadm control --reload || true
    # Pedal sets plugged in now take the rule and the database entries at once.
    udevadm trigger --subsystem-match=input --action=change || true
}
