"""Starts docsite on a free loopback port for the Python tests, in GOPATH
mode over the fixture tree, from a directory outside any module."""
import os
import subprocess
import tempfile


def start_docsite(docsite, gopath, extra=()):
    env = dict(os.environ)
    env["GO111MODULE"] = "off"
    env["GOPATH"] = os.path.abspath(gopath)
    docsite = os.path.abspath(docsite)
    env.pop("GOFLAGS", None)
    cwd = tempfile.mkdtemp(prefix="docsite-test-")
    proc = subprocess.Popen([docsite, "-http", "127.0.0.1:0", *extra], cwd=cwd, env=env,
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    if not line.startswith("docsite: serving "):
        proc.kill()
        raise SystemExit("docsite did not start: %r" % line)
    return proc, line.split()[-1]
