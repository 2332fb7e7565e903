#!/usr/bin/env python3
"""The packaged unit of vantor-server where no systemd runs as the first
process (a container, CI): the server component installed into a scratch
root, `systemd-analyze verify` of the unit there, then the unit's ExecStart
run as systemd would run it: the words of its command line expanded from
its EnvironmentFile (${VAR} as one word, $VAR split at white space), in an
environment of those settings alone, as an unprivileged user in the dialout
group with no new privileges, writing only to its state folder. Checks that
the settings as installed end with status 2 and the reason (no
/dev/ttyUSB0 here: the unit's Restart=on-failure tries again), and that with
the source an administrator would set (here a capture) it serves the page
and the relay, logs, and ends with status 0 on SIGTERM.

Usage (as root): server-unit-check.py BUILD_DIR CAPTURE
Not a test of the suite: it installs, and needs root and systemd-analyze.
"""
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

UNIT = "vantor-server.service"


def say(text):
    print(text, flush=True)


def settings(path):
    """The EnvironmentFile's assignments, quotes removed as systemd does."""
    values = {}
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        key, _, value = line.partition("=")
        words = shlex.split(value) if value else [""]
        values[key.strip()] = " ".join(words)
    return values


def unit_value(path, key):
    for line in open(path):
        if line.startswith(key + "="):
            return line.split("=", 1)[1].strip()
    raise SystemExit(f"{path} has no {key}")


def command_line(exec_start, environment):
    """ExecStart's words: ${VAR} is one word, $VAR splits at white space."""
    words = []
    for word in exec_start.split():
        whole = re.fullmatch(r"\$(\w+)", word)
        if whole:
            words += environment.get(whole.group(1), "").split()
            continue
        words.append(re.sub(r"\$\{(\w+)\}", lambda m: environment.get(m.group(1), ""), word))
    return words


def run_as_service(words, environment, state):
    return subprocess.Popen(
        ["setpriv", "--reuid=nobody", "--regid=nogroup", "--groups=dialout", "--no-new-privs",
         "--"] + words, env=environment, cwd=state, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, text=True)


def main():
    build, capture = sys.argv[1], os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="vantor-unit-")
    try:
        os.chmod(root, 0o755)
        env = dict(os.environ, DESTDIR=root)
        subprocess.run(["cmake", "--install", build, "--component", "server", "--prefix", "/usr"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        units = os.path.join(root, "usr/lib/systemd/system")
        # systemd's own units, which the unit's ordering and target name.
        for name in os.listdir("/lib/systemd/system"):
            source = os.path.join("/lib/systemd/system", name)
            if os.path.isfile(source) and not os.path.exists(os.path.join(units, name)):
                shutil.copy(source, units)
        verify = subprocess.run(["systemd-analyze", "verify", f"--root={root}", "--man=no", UNIT],
                                capture_output=True, text=True)
        say(f"systemd-analyze verify {UNIT}: status {verify.returncode} "
            f"{verify.stderr.strip() or '(nothing to say)'}")
        if verify.returncode != 0:
            return 1

        unit = os.path.join(units, UNIT)
        exec_start = unit_value(unit, "ExecStart")
        file_settings = settings(os.path.join(root, unit_value(unit, "EnvironmentFile").lstrip("/")))
        program = os.path.join(root, "usr/bin/vantor-server")
        exec_start = exec_start.replace("/usr/bin/vantor-server", program)
        state = tempfile.mkdtemp(prefix="vantor-state-")
        os.chmod(state, 0o755)
        shutil.chown(state, "nobody", "nogroup")
        for key, value in file_settings.items():
            say(f"  {key}={value}")

        # As installed: the serial port is not there.
        words = command_line(exec_start, file_settings)
        say("as installed: " + " ".join(words))
        process = run_as_service(words, dict(file_settings), state)
        _, error = process.communicate(timeout=30)
        say(f"  status {process.returncode}: {error.strip()}")
        if process.returncode != 2:
            return 1

        # As an administrator sets it up: a source that is there, every
        # port on loopback (port 0 for this run), the log in the state folder.
        shutil.copy(capture, os.path.join(state, "capture.bin"))
        configured = dict(file_settings,
                          VANTOR_SERVE="127.0.0.1:0",
                          VANTOR_SOURCE=os.path.join(state, "capture.bin"),
                          VANTOR_OPTIONS="--relay 127.0.0.1:0 --loop --log " +
                                         os.path.join(state, "log"))
        words = command_line(exec_start, configured)
        say("configured: " + " ".join(words))
        process = run_as_service(words, configured, state)
        line = process.stderr.readline()
        say("  " + line.strip())
        web = int(re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1))
        relay = int(re.search(r"relay tcp:127\.0\.0\.1:(\d+)", line).group(1))
        with socket.create_connection(("127.0.0.1", web), timeout=10) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            page = s.recv(100)
        with socket.create_connection(("127.0.0.1", relay), timeout=10) as s:
            relayed = len(s.recv(65536))
        time.sleep(3)
        process.send_signal(signal.SIGTERM)
        _, rest = process.communicate(timeout=30)
        files = sorted(os.listdir(os.path.join(state, "log")))
        say(f"  page: {page.splitlines()[0].decode()}; relay: {relayed} bytes at once; "
            f"log: {', '.join(files)}; SIGTERM: status {process.returncode}")
        if not page.startswith(b"HTTP/1.1 200") or not relayed or process.returncode != 0:
            return 1
        if not any(name.startswith("vantor-") for name in files):
            return 1
        shutil.rmtree(state)
        say("the unit: passed")
        return 0
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
