"""keldoc-serve started as a process on a free loopback port, and requests to it."""

import http.client
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

SERVE = os.environ.get("KELDOC_SERVE", "")
TOOL = os.environ.get("KELDOC_TOOL", "")
SOURCE = os.environ.get("KELDOC_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
WELCOME = os.path.join(SOURCE, "examples", "welcome.keldoc")
HOSTILE = os.path.join(SOURCE, "tests", "data", "hostile")
KELDOC = {"Content-Type": "application/keldoc"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Answer:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def header(self, name):
        return self.headers.get(name.lower())


class Service:
    """One keldoc-serve with its own store and cache, stopped by stop() or as a context."""

    def __init__(self, *options, workers=2, port=0, store=None):
        self.scratch = tempfile.mkdtemp(prefix="keldoc-serve-test-")
        self.store = store or os.path.join(self.scratch, "store")
        self.cache = os.path.join(self.scratch, "cache")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.process = subprocess.Popen(
            [SERVE, "--listen", "127.0.0.1:%d" % port, "--workers", str(workers), "--store", self.store,
             "--cache-dir", self.cache, *options],
            stdout=subprocess.PIPE, env=env)
        ready, _, _ = select.select([self.process.stdout], [], [], 30)
        line = self.process.stdout.readline().decode() if ready else ""
        if "listening on" not in line:
            self.stop()
            raise RuntimeError("keldoc-serve did not start: %r" % line)
        self.port = int(line.rsplit(":", 1)[1].strip("/\n"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def request(self, method, path, body=None, headers=None, timeout=60):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return Answer(response.status, {k.lower(): v for k, v in response.getheaders()},
                          response.read())
        finally:
            connection.close()

    def get(self, path, headers=None, timeout=60):
        return self.request("GET", path, headers=headers, timeout=timeout)

    def post(self, path, body, timeout=60):
        return self.request("POST", path, body=body, headers=KELDOC, timeout=timeout)

    def workers(self):
        """The process ids of the worker processes."""
        children = set()
        for task in os.listdir("/proc/%d/task" % self.process.pid):
            with open("/proc/%d/task/%s/children" % (self.process.pid, task)) as f:
                children.update(int(pid) for pid in f.read().split())
        return sorted(children)


def free_port():
    """A loopback port nothing listens on now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def tool(*arguments):
    """What keldoc-tool writes to standard output for the arguments."""
    return subprocess.run([TOOL, *arguments], check=True, capture_output=True,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout


def wait_until(condition, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False
