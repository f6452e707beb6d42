"""Two instances sharing a Redis store behind HAProxy with the shipped configuration: one is
killed and started again under a bounded load, and no request is lost."""

import http.client
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from service_process import SOURCE, WELCOME, Service, free_port, read, wait_until  # noqa: E402


def get(port, path, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    try:
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        response.read()
        return response.status, response.getheader("ETag")
    finally:
        connection.close()


def listens(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def documents(count):
    """The welcome document with a different title each: count distinct documents."""
    welcome = read(WELCOME)
    return [welcome.replace(b"Welcome to KelDoc", b"Welcome %d" % n) for n in range(count)]


class ScaleOut(unittest.TestCase):
    def setUp(self):
        for program in ("redis-server", "haproxy"):
            if shutil.which(program) is None:
                self.skipTest(program + " is not installed")
        self.scratch = tempfile.mkdtemp(prefix="keldoc-scale-out-")
        self.processes = []
        self.instances = [None, None]
        # Runs however far the set-up got: nothing it started outlives the test.
        self.addCleanup(self.stop_everything)
        redis_port = free_port()
        self.processes.append(subprocess.Popen(
            ["redis-server", "--port", str(redis_port), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--dir", self.scratch],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # The instances read the store as they start.
        self.assertTrue(wait_until(lambda: listens(redis_port), 20))
        self.store = "redis://127.0.0.1:%d" % redis_port
        self.ports = [free_port(), free_port()]
        self.front = free_port()
        for n in range(2):
            self.instances[n] = self.instance(n)
        with open(os.path.join(SOURCE, "packaging", "serve", "haproxy.cfg")) as f:
            config = f.read()
        for shipped, port in (("127.0.0.1:8000", self.front), ("127.0.0.1:8081", self.ports[0]),
                              ("127.0.0.1:8082", self.ports[1])):
            self.assertIn(shipped, config)
            config = config.replace(shipped, "127.0.0.1:%d" % port)
        path = os.path.join(self.scratch, "haproxy.cfg")
        with open(path, "w") as f:
            f.write(config)
        self.processes.append(subprocess.Popen(["haproxy", "-db", "-f", path],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(wait_until(lambda: self.answers(), 20))

    def answers(self):
        try:
            return get(self.front, "/health")[0] == 200
        except OSError:
            return False

    def instance(self, n):
        return Service("--deadline-s", "20", workers=1, port=self.ports[n], store=self.store)

    def stop_everything(self):
        for instance in self.instances:
            if instance is not None:
                instance.stop()
        for process in self.processes:
            process.terminate()
            process.wait(10)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_no_request_is_lost_while_an_instance_restarts(self):
        ids = []
        for body in documents(6):
            answer = self.instances[0].post("/v1/documents", body)
            self.assertIn(answer.status, (200, 201))
            ids.append(json.loads(answer.body)["id"])
        # The other instance serves what the first kept: the store is shared.
        self.assertEqual(get(self.ports[1], "/v1/documents/%s/info.json" % ids[0])[0], 200)
        urls = ["/v1/documents/%s/pages/%d.png?dpi=72" % (i, page) for i in ids for page in (1, 2, 3)]
        statuses = []
        etags = {}
        lock = threading.Lock()
        end = time.monotonic() + 90

        def load(offset):
            for n in range(60):
                if time.monotonic() > end:
                    return
                url = urls[(offset + n) % len(urls)]
                headers = {"If-None-Match": etags[url]} if url in etags and n % 2 else {}
                try:
                    status, etag = get(self.front, url, headers)
                except OSError as e:
                    status, etag = repr(e), None
                with lock:
                    statuses.append(status)
                    if etag:
                        etags[url] = etag

        threads = [threading.Thread(target=load, args=(n * 5,), daemon=True) for n in range(4)]
        for thread in threads:
            thread.start()
        self.assertTrue(wait_until(lambda: len(statuses) >= 40, 60))
        self.instances[0].process.kill()
        self.instances[0].stop()
        self.instances[0] = None
        self.assertTrue(wait_until(lambda: len(statuses) >= 100, 60))
        self.instances[0] = self.instance(0)
        for thread in threads:
            thread.join(120)
        self.assertEqual(len(statuses), 240)
        self.assertEqual(set(statuses) - {200, 304}, set())
        self.assertIn(304, statuses)


if __name__ == "__main__":
    unittest.main()
