#!/usr/bin/env bash
# The package test: builds the Debian package, checks it with lintian (no
# errors), installs it with apt as a user would, runs what it installed, then
# removes it and checks that nothing of it is left. It changes the system, so
# it runs only as root on a machine meant to be thrown away, CI (CI=true) or a
# container; anywhere else it skips and says why.
#   tools/package-test.sh [BUILD_DIR]        (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-deb}

skip() {
  echo "package test: skipped: $*"
  exit 0
}
fail() {
  echo "package test: FAILED: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || skip "it installs a package system-wide and needs root"
disposable=""
if [ "${CI:-}" = true ]; then
  disposable="CI"
elif [ -e /.dockerenv ] || [ -e /run/.containerenv ]; then
  disposable="a container"
elif command -v systemd-detect-virt >/dev/null && systemd-detect-virt --container --quiet; then
  disposable="a container"
fi
[ -n "$disposable" ] || skip "it changes the system; it runs only in CI (CI=true) or in a container"
echo "package test: running as root in $disposable"

built=$(tools/package.sh "$build_dir")
deb=$(realpath "$(tail -n 1 <<<"$built")")
server_deb=$(realpath "$(tail -n 2 <<<"$built" | head -n 1)")
echo "package test: $deb"
echo "package test: $server_deb"

# The service's package, for a box without a screen, brings in no display
# library: its dependencies and theirs, whatever this machine has installed.
server_depends=$(dpkg-deb -f "$server_deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -v '^$')
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $server_depends 2>/dev/null | grep -v '^ ' | sort -u)
display=$(grep -E '^(libqt6gui6|libqt6widgets6|libx11-6|libwayland-client0)$' <<<"$closure" || true)
[ -z "$display" ] || fail "vantor-server pulls in display libraries: $display"
server_files=$(dpkg-deb -c "$server_deb")
grep -q ' ./usr/lib/systemd/system/vantor-server.service$' <<<"$server_files" ||
  fail "vantor-server does not install its unit"
window_files=$(dpkg-deb -c "$deb")
! grep -q 'vantor-server' <<<"$window_files" || fail "the window's package holds the service's files"

# lintian: every tag is listed, errors fail the test.
lint_status=0
lint=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || lint_status=$?
grep -v 'root privileges' <<<"$lint" || echo "package test: lintian reports no errors and no warnings"
[ "$lint_status" = 0 ] || fail "lintian reports errors"

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}
# A run that was cut short may have left the package installed.
# Outputs are read whole before they are searched: under pipefail, a grep -q
# that stops at its first match can end the writer with SIGPIPE and turn a
# pass into a failure.
status=$(dpkg-query -W -f='${db:Status-Status}' vantor 2>/dev/null) || status=""
if [ "$status" = installed ]; then
  echo "package test: removing the vantor package found installed"
  apt_get remove vantor
fi
removed=""
remove_on_exit() {
  [ -n "$removed" ] || apt_get remove vantor >/dev/null 2>&1 || true
  apt_get purge vantor-server >/dev/null 2>&1 || true
}
trap remove_on_exit EXIT

before=$(dpkg-query -W -f='${Package}\n' | sort)
# Without recommends: the package's own dependencies must be enough.
if ! apt_get install --no-install-recommends "$deb"; then
  apt_get update
  apt_get install --no-install-recommends "$deb"
fi
after=$(dpkg-query -W -f='${Package}\n' | sort)
pulled_in=$(comm -13 <(echo "$before") <(echo "$after") | grep -vx vantor || true)
files=$(dpkg -L vantor)

work=$(mktemp -d)
trap 'remove_on_exit; rm -rf "$work"' EXIT

# What the package installs, where a desktop looks for it.
for path in /usr/bin/vantor /usr/bin/vantor-sim /usr/share/applications/vantor.desktop \
  /usr/share/icons/hicolor/48x48/apps/vantor.png /usr/share/icons/hicolor/scalable/apps/vantor.svg \
  /usr/share/man/man1/vantor.1.gz /usr/share/man/man1/vantor-sim.1.gz \
  /usr/share/doc/vantor/copyright /usr/share/doc/vantor/changelog.gz; do
  grep -qx "$path" <<<"$files" || fail "the package does not install $path"
done

# Qt's platform plugins for X11 and Wayland desktops.
for plugin in libqxcb.so libqwayland-generic.so; do
  compgen -G "/usr/lib/*/qt6/plugins/platforms/$plugin" >/dev/null || fail "no Qt platform plugin $plugin"
done

# The programs run from the path, the manual pages from man.
version=$(vantor --version)
[[ $version == "vantor "* ]] || fail "vantor --version printed '$version'"
vantor-sim --help >/dev/null || fail "vantor-sim --help"
[ "$(man -w vantor)" = /usr/share/man/man1/vantor.1.gz ] || fail "man -w vantor"
page=$(man vantor-sim 2>&1) || fail "man vantor-sim"
grep -q -- --pty <<<"$page" || fail "man vantor-sim shows no --pty"

# The window draws a capture made by the installed simulator, in the
# language of the locale: the English and the Japanese pictures differ only
# in the control strip's texts.
vantor-sim --frames 20 --fast --out "$work/capture.bin"
dump=$(vantor --dump "$work/capture.bin") || fail "vantor --dump of the capture"
grep -q '"frame":20' <<<"$dump" || fail "vantor --dump of the capture has no frame 20"
for lang in en_US.UTF-8 ja_JP.UTF-8 C; do
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=$lang \
    vantor --screenshot "$work/$lang.png" --replay "$work/capture.bin" ||
    fail "vantor --screenshot under LANG=$lang"
done
cmp -s "$work/en_US.UTF-8.png" "$work/ja_JP.UTF-8.png" && fail "English and Japanese windows look the same"
cmp -s "$work/ja_JP.UTF-8.png" "$work/C.png" || fail "the C locale's window is not the Japanese one"

# The service's package: installed, its unit checked, the installed service
# run on a capture and asked for its page on loopback, stopped with SIGTERM,
# then purged without a trace.
apt_get install --no-install-recommends "$server_deb"
server_files=$(dpkg -L vantor-server)
for path in /usr/bin/vantor-server /usr/lib/systemd/system/vantor-server.service \
  /etc/default/vantor-server /usr/share/man/man1/vantor-server.1.gz; do
  grep -qx "$path" <<<"$server_files" || fail "vantor-server does not install $path"
done
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /usr/lib/systemd/system/vantor-server.service ||
    fail "systemd-analyze verify finds fault with the unit"
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
vantor-sim --frames 40 --fast --out "$work/served.bin"
vantor-server --serve "127.0.0.1:$port" --source "$work/served.bin" --loop &
served=$!
page=""
for _ in $(seq 50); do
  page=$(python3 -c "import urllib.request; print(urllib.request.urlopen('http://127.0.0.1:$port/', timeout=2).read().decode())" 2>/dev/null) && break
  sleep 0.2
done
grep -q '<html' <<<"$page" || fail "the installed vantor-server served no page"
kill -TERM "$served"
wait "$served" || fail "vantor-server did not end cleanly on SIGTERM"
apt_get purge vantor-server
while read -r path; do
  case $path in
  */vantor-server*) [ ! -e "$path" ] || fail "$path is left after removing vantor-server" ;;
  esac
done <<<"$server_files"

# Removal leaves nothing of the package behind: none of its files, no
# configuration files, no entry in dpkg's database.
apt_get remove vantor
removed=yes
status=$(dpkg-query -W -f='${db:Status-Status}' vantor 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after removal dpkg still lists vantor: $status"
while read -r path; do
  case $path in
  *vantor*)
    [ ! -e "$path" ] || fail "$path is left after removal"
    ;;
  esac
done <<<"$files"
# What apt brought in with it is marked as automatic, for apt autoremove.
for package in $pulled_in; do
  auto=$(apt-mark showauto "$package")
  grep -qx "$package" <<<"$auto" || fail "$package was installed as manual"
done

echo "package test: passed (installed, ran, removed; brought in:" ${pulled_in:-nothing}")"
