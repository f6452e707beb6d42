"""Workers that hang, die or meet hostile documents cost their own request only."""

import json
import os
import re
import signal
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from service_process import HOSTILE, WELCOME, Service, read, wait_until  # noqa: E402

SANITIZED = os.environ.get("KELDOC_SANITIZED") == "1"


def slow_document(pages=30):
    """Pages whose frames each draw as much as one output may: seconds of drawing for a PDF."""
    fan_out = read(os.path.join(HOSTILE, "frame-fan-out.keldoc")).decode()
    return (fan_out[:fan_out.index("<page")] + '<page><drawframe name="f0"/></page>' * pages +
            "</keldoc>").encode()


class InBackground(threading.Thread):
    """A request on a thread of its own, its answer and how long it took."""

    def __init__(self, call):
        super().__init__(daemon=True)
        self.call = call
        self.answer = None
        self.seconds = None
        self.start()

    def run(self):
        start = time.monotonic()
        self.answer = self.call()
        self.seconds = time.monotonic() - start


def busy_worker(service):
    """Waits until a worker has a job."""
    return wait_until(lambda: "keldoc_workers_busy 1" in service.get("/metrics").body.decode(), 20)


def kept(service, body):
    answer = service.post("/v1/documents", body)
    assert answer.status in (200, 201), answer.body
    return "/v1/documents/" + json.loads(answer.body)["id"]


class Isolation(unittest.TestCase):
    def test_a_full_queue_answers_429_and_a_deadline_504_then_work_goes_on(self):
        deadline = 3
        with Service("--queue", "0", "--deadline-s", str(deadline), workers=1) as service:
            slow = kept(service, slow_document())
            pdf = InBackground(lambda: service.get(slow + "/document.pdf"))
            self.assertTrue(busy_worker(service))
            busy = service.get(slow + "/info.json")
            self.assertEqual(busy.status, 429)
            self.assertEqual(busy.header("Retry-After"), "1")
            pdf.join(30)
            self.assertEqual(pdf.answer.status, 504)
            self.assertEqual(json.loads(pdf.answer.body)["error"], "deadline")
            # Stopped between objects: no kill was needed, within the grace.
            self.assertLess(pdf.seconds, deadline + 2.5)
            self.assertEqual(service.get(slow + "/info.json").status, 200)

    def test_a_killed_worker_costs_its_request_and_is_replaced(self):
        with Service("--deadline-s", "30", workers=1) as service:
            slow = kept(service, slow_document())
            welcome = kept(service, read(WELCOME))
            [worker] = service.workers()
            pdf = InBackground(lambda: service.get(slow + "/document.pdf"))
            self.assertTrue(busy_worker(service))
            os.kill(worker, signal.SIGKILL)
            pdf.join(30)
            self.assertIn(pdf.answer.status, (500, 502))
            self.assertEqual(service.get(welcome + "/pages/1.png").status, 200)
            self.assertNotIn(worker, service.workers())
            self.assertRegex(service.get("/metrics").body.decode(),
                             r"keldoc_worker_restarts_total [1-9]")

    def test_a_worker_is_replaced_after_its_share_of_jobs(self):
        with Service("--worker-jobs", "2", workers=1) as service:
            [first] = service.workers()
            welcome = kept(service, read(WELCOME))  # its first job
            self.assertEqual(service.get(welcome + "/info.json").status, 200)
            self.assertTrue(wait_until(lambda: service.workers() not in ([], [first])))
            self.assertEqual(service.get(welcome + "/pages.txt").status, 200)
            # Started while the front listens and holds connections, the new worker holds none
            # of them: only its channel to the front.
            [second] = service.workers()
            fds = "/proc/%d/fd" % second
            sockets = [fd for fd in os.listdir(fds)
                       if os.readlink(os.path.join(fds, fd)).startswith("socket:")]
            self.assertEqual(sockets, ["3"])

    def test_hostile_documents_beside_ordinary_requests(self):
        deadline = 5
        with Service("--deadline-s", str(deadline), "--worker-memory-mb", "1024", "--queue", "16",
                     workers=2) as service:
            welcome = kept(service, read(WELCOME))
            ordinary = []
            stop = threading.Event()

            def keep_asking():
                end = time.monotonic() + 120
                for n in range(200):
                    if stop.is_set() or time.monotonic() > end:
                        return
                    dpi = (72, 96, 150)[n % 3]
                    ordinary.append(service.get("%s/pages/%d.png?dpi=%d" % (welcome, n % 3 + 1, dpi)).status)

            asker = threading.Thread(target=keep_asking, daemon=True)
            asker.start()
            for name in sorted(os.listdir(HOSTILE)):
                with self.subTest(document=name):
                    start = time.monotonic()
                    answer = service.post("/v1/documents", read(os.path.join(HOSTILE, name)))
                    self.assertIn(answer.status, (200, 201, 415, 422, 504), answer.body[:300])
                    urls = []
                    if answer.status in (200, 201):
                        base = "/v1/documents/" + json.loads(answer.body)["id"]
                        urls = [base + "/pages/1.png?dpi=300", base + "/document.pdf",
                                base + "/pages/1/text.json"]
                    for url in urls:
                        self.assertIn(service.get(url).status, (200, 404, 422, 504))
                    self.assertLess(time.monotonic() - start, (1 + len(urls)) * (deadline + 3))
            stop.set()
            asker.join(60)
            self.assertTrue(ordinary)
            self.assertEqual(set(ordinary), {200})
            self.assertEqual(service.get("/health").status, 200)
            workers = service.workers()
            self.assertEqual(len(workers), 2)
            if not SANITIZED:
                for pid in workers:
                    with open("/proc/%d/limits" % pid) as f:
                        limit = re.search(r"Max address space\s+(\d+)", f.read()).group(1)
                    self.assertEqual(int(limit), 1024 << 20)


if __name__ == "__main__":
    unittest.main()
