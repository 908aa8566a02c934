# udev's compiled hardware database and its running daemon, brought up to date with the files in
# /usr/lib/udev and /etc/udev. Where udev is missing or not running (a container, a build
# machine) nothing fails: udev reads the files when it next starts. Every wait is bounded.

update_hwdb() {
    command -v systemd-hwdb >/dev/null 2>&1 || return 0
    # udev uses the database under /etc when there is one, else the one under /usr.
    if [ -e /etc/udev/hwdb.bin ]; then
        systemd-hwdb update || echo "brenvik-control-panel: systemd-hwdb update failed" >&2
    fi
    systemd-hwdb --usr update || echo "brenvik-control-panel: systemd-hwdb --usr update failed" >&2
}

# The event nodes of the Brenvik pedal sets plugged in now (USB, vendor 1dd2, product 22d0 or
# 22d2), one a line.
pedal_set_nodes() {
    for node in /sys/class/input/event*; do
        [ -r "$node/device/id/product" ] || continue
        [ "$(cat "$node/device/id/bustype")" = 0003 ] || continue
        [ "$(cat "$node/device/id/vendor")" = 1dd2 ] || continue
        case "$(cat "$node/device/id/product")" in
            22d0 | 22d2) echo "$node" ;;
        esac
    done
}

reload_udev() {
    command -v udevadm >/dev/null 2>&1 || return 0
    udevadm control --ping --timeout=10 >/dev/null 2>&1 || return 0
    udevadm control --reload --timeout=10 || true
    # The pedal sets plugged in now take the rule and the database entries at once; no other
    # device is touched.
    nodes=$(pedal_set_nodes)
    if [ -n "$nodes" ]; then
        # shellcheck disable=SC2086 # one node a word
        timeout 30 udevadm trigger --settle --action=change $nodes || true
    fi
}

# The uinput module, and its node given the seated user's access at once (the rule's tag applies
# on the node's next event).
load_uinput() {
    if command -v modprobe >/dev/null 2>&1; then
        modprobe -q uinput 2>/dev/null || true
    fi
    command -v udevadm >/dev/null 2>&1 || return 0
    udevadm control --ping --timeout=10 >/dev/null 2>&1 || return 0
    [ -e /sys/class/misc/uinput ] || return 0
    timeout 30 udevadm trigger --settle --action=change /sys/class/misc/uinput || true
}
