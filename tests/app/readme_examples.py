#!/usr/bin/env python3
"""Every command block of README runs as written, or says why not.

A fenced block of README is preceded by one of two comments:
  <!-- example -->                 run the block; it must end with status 0
  <!-- example; first: COMMAND --> run COMMAND first (it makes the files the
                                   text says a user has), then the block
  <!-- not run: REASON -->         not run; the reason is listed
A block with neither fails the test, so that a new example is run or says
why it cannot be.

Each example runs under bash in a folder of its own with HOME inside it,
the built programs first on PATH, `build/` naming the build folder, `tests/`
the source's and `docs/` empty, within a bounded time; what it leaves
running in the background is ended with it.

usage: readme_examples.py README VANTOR VANTOR_SIM WORKDIR
"""
import os
import re
import shutil
import signal
import subprocess
import sys

# Longest an example may take, in seconds.
EXAMPLE_SECONDS = 60

MARKER = re.compile(r"^<!-- (example(?:; first: (?P<first>.*?))?|not run: (?P<why>.*?)) -->$")


def blocks(text):
    """(line number, marker match or None, the block's lines) of each fence."""
    lines = text.splitlines()
    found = []
    k = 0
    while k < len(lines):
        if lines[k].lstrip().startswith("```"):
            start = k
            body = []
            k += 1
            while k < len(lines) and not lines[k].lstrip().startswith("```"):
                body.append(lines[k])
                k += 1
            marker = MARKER.match(lines[start - 1].strip()) if start > 0 else None
            found.append((start + 1, marker, body))
        k += 1
    return found


def run(script, work, env):
    """Status and output of the script, its whole process group ended after."""
    process = subprocess.Popen(["bash", "-e", "-o", "pipefail", "-c", script], cwd=work,
                               env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=EXAMPLE_SECONDS)
        status = process.returncode
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        status = "not done within %d s" % EXAMPLE_SECONDS
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    return status, output.decode(errors="replace")


def main():
    readme, vantor, vantor_sim, workdir = sys.argv[1:5]
    build = os.path.dirname(os.path.dirname(os.path.abspath(vantor)))
    source = os.path.dirname(os.path.abspath(readme))
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    with open(readme, encoding="utf-8") as f:
        found = blocks(f.read())

    failures = []
    skipped = []
    ran = 0
    for line, marker, body in found:
        if marker is None:
            failures.append("README line %d: a block without <!-- example --> or "
                            "<!-- not run: REASON --> before it" % line)
            continue
        if marker.group("why") is not None:
            skipped.append("line %d: %s" % (line, marker.group("why")))
            continue
        work = os.path.join(workdir, "line%d" % line)
        home = os.path.join(work, "home")
        os.makedirs(home)
        os.makedirs(os.path.join(work, "docs"))
        os.symlink(build, os.path.join(work, "build"))
        os.symlink(os.path.join(source, "tests"), os.path.join(work, "tests"))
        env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen",
                   PATH=os.pathsep.join([os.path.dirname(os.path.abspath(vantor)),
                                         os.path.dirname(os.path.abspath(vantor_sim)),
                                         os.environ.get("PATH", "/usr/bin:/bin")]))
        script = "\n".join(body)
        if marker.group("first"):
            script = marker.group("first") + "\n" + script
        status, output = run(script, work, env)
        ran += 1
        if status != 0:
            failures.append("README line %d: status %s\n%s\n%s" %
                            (line, status, script, output[-2000:]))

    print("%d examples run, %d not run:" % (ran, len(skipped)))
    for reason in skipped:
        print("  " + reason)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
