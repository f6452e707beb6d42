"""The service's routes, answers and headers, through HTTP to a running keldoc-serve."""

import gzip
import hashlib
import hmac
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from service_process import HOSTILE, WELCOME, Service, read, tool  # noqa: E402

KEY = b"0123456789abcdef-test-key"


class Api(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch_key = os.path.join(os.environ.get("TMPDIR", "/tmp"), "keldoc-serve-key-%d" % os.getpid())
        with open(cls.scratch_key, "wb") as f:
            f.write(KEY)
        # A deadline far above any render here, under a sanitizer on a busy machine too.
        cls.service = Service("--url-key", cls.scratch_key, "--max-body-mb", "1", "--deadline-s", "300")
        answer = cls.service.post("/v1/documents", read(WELCOME))
        assert answer.status in (200, 201), answer.body
        cls.id = json.loads(answer.body)["id"]
        cls.base = "/v1/documents/%s" % cls.id

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        os.unlink(cls.scratch_key)

    def test_a_document_is_kept_once_under_the_hash_of_its_bytes(self):
        again = self.service.post("/v1/documents", read(WELCOME))
        self.assertEqual(again.status, 200)
        self.assertEqual(json.loads(again.body),
                         {"id": hashlib.sha256(read(WELCOME)).hexdigest(), "pages": 3,
                          "title": "KelDoc へようこそ / Welcome to KelDoc"})
        changed = read(WELCOME).replace(b"Welcome to KelDoc", b"Welcome again")
        first = self.service.post("/v1/documents", changed)
        self.assertEqual(first.status, 201)
        self.assertEqual(json.loads(first.body)["id"], hashlib.sha256(changed).hexdigest())

    def test_outputs_are_the_bytes_the_tool_writes(self):
        cases = [
            ("/info.json", "application/json", tool("info", WELCOME)),
            ("/pages/1.png?dpi=150", "image/png", tool("render", WELCOME, "--dpi", "150", "-o", "-")),
            ("/pages/2.png?dpi=72&zoom=50", "image/png",
             tool("render", WELCOME, "--pages", "2", "--dpi", "72", "--zoom", "50", "-o", "-")),
            ("/pages.txt", "text/plain; charset=utf-8", tool("text", WELCOME)),
        ]
        for path, media_type, expected in cases:
            with self.subTest(path=path):
                answer = self.service.get(self.base + path)
                self.assertEqual(answer.status, 200, answer.body[:200])
                self.assertEqual(answer.header("Content-Type"), media_type)
                self.assertEqual(answer.body, expected)

    def test_page_text_is_the_tools_json_made_compact_and_gzipped_when_accepted(self):
        expected = json.loads(tool("text", WELCOME, "--json", "--pages", "2"))
        plain = self.service.get(self.base + "/pages/2/text.json")
        self.assertEqual(json.loads(plain.body), expected)
        self.assertNotIn(b"\n", plain.body)
        zipped = self.service.get(self.base + "/pages/2/text.json", {"Accept-Encoding": "gzip"})
        self.assertEqual(zipped.header("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(zipped.body), plain.body)
        self.assertLess(len(zipped.body), len(plain.body) / 3)

    def test_jpeg_and_pdf(self):
        jpeg = self.service.get(self.base + "/pages/1.jpg?dpi=96")
        self.assertEqual((jpeg.status, jpeg.header("Content-Type")), (200, "image/jpeg"))
        self.assertEqual(jpeg.body[:3], b"\xff\xd8\xff")
        pdf = self.service.get(self.base + "/document.pdf")
        self.assertEqual((pdf.status, pdf.header("Content-Type")), (200, "application/pdf"))
        self.assertTrue(pdf.body.startswith(b"%PDF"))
        self.assertEqual(pdf.body.count(b"/Type /Page\n") + pdf.body.count(b"/Type /Page "), 3)

    def test_outputs_are_cached_by_etag_and_revalidate_with_304(self):
        url = self.base + "/pages/3.png?dpi=96"
        first = self.service.get(url)
        etag = first.header("ETag")
        self.assertEqual(first.header("Cache-Control"), "public, max-age=31536000, immutable")
        again = self.service.get(url, {"If-None-Match": etag})
        self.assertEqual((again.status, again.body, again.header("ETag")), (304, b"", etag))
        self.assertEqual(self.service.get(url, {"If-None-Match": '"other"'}).status, 200)
        other = self.service.get(self.base + "/pages/3.png?dpi=72")
        self.assertNotEqual(other.header("ETag"), etag)
        metrics = self.service.get("/metrics").body.decode()
        self.assertRegex(metrics, r'keldoc_cache_lookups_total\{result="hit"\} [1-9]')

    def test_a_page_a_limit_cut_short_says_so_from_the_cache_too(self):
        answer = self.service.post("/v1/documents", read(os.path.join(HOSTILE, "frame-fan-out.keldoc")))
        page = "/v1/documents/%s/pages/1.png?dpi=72" % json.loads(answer.body)["id"]
        for attempt in ("rendered", "cached"):
            with self.subTest(attempt=attempt):
                answer = self.service.get(page)
                self.assertEqual(answer.status, 200)
                self.assertRegex(answer.header("KelDoc-Notice") or "", r"page 1 was drawn in part")
        whole = self.service.get(self.base + "/pages/1.png?dpi=72")
        self.assertIsNone(whole.header("KelDoc-Notice"))

    def test_render_without_keeping(self):
        answer = self.service.request(
            "POST", "/v1/render?format=png&page=2&dpi=72", read(WELCOME),
            {"Content-Type": "application/keldoc"})
        self.assertEqual(answer.status, 200)
        self.assertEqual(answer.body, tool("render", WELCOME, "--pages", "2", "--dpi", "72", "-o", "-"))
        text = self.service.request("POST", "/v1/render?format=text.json&page=1", read(WELCOME),
                                    {"Content-Type": "application/keldoc"})
        self.assertEqual(json.loads(text.body), json.loads(tool("text", WELCOME, "--json", "--pages", "1")))
        self.assertEqual(os.listdir(os.path.join(self.service.cache, "parts")), [])

    def test_refusals_answer_a_status_and_a_json_error(self):
        huge = b"<keldoc>" + b" " * (1 << 20) + b"</keldoc>"
        cases = [
            ("POST", "/v1/documents", read(os.path.join(HOSTILE, "binary.keldoc")), 415, "not-document"),
            ("POST", "/v1/documents", b"<?xml version='1.0'?><html/>", 415, "not-document"),
            ("POST", "/v1/documents", read(os.path.join(HOSTILE, "not-well-formed.keldoc")), 422, "malformed"),
            ("POST", "/v1/documents", b'<keldoc><page><text x="zz">a</text></page></keldoc>', 422, "bad-value"),
            ("POST", "/v1/documents", huge, 413, None),
            ("POST", "/v1/render?format=gif", read(WELCOME), 400, "bad-request"),
            ("GET", "/v1/documents/%s/info.json" % ("0" * 64), None, 404, "not-found"),
            ("GET", self.base + "/pages/4.png", None, 404, "no-page"),
            ("GET", self.base + "/pages/1.bmp", None, 404, "not-found"),
            ("GET", self.base + "/pages/1.png?dpi=123", None, 403, "unlisted-resolution"),
            ("GET", self.base + "/pages/1.png?dpi=abc", None, 400, "bad-request"),
        ]
        for method, path, body, status, kind in cases:
            with self.subTest(path=path, status=status):
                answer = self.service.request(method, path, body, {"Content-Type": "application/keldoc"})
                self.assertEqual(answer.status, status, answer.body[:300])
                if kind:
                    error = json.loads(answer.body)
                    self.assertEqual(error["error"], kind)
                    self.assertTrue(error["message"])
        located = json.loads(self.service.post("/v1/documents", cases[3][2]).body)["message"]
        self.assertRegex(located, r"^[0-9a-f]{12}\.keldoc:1: ")

    def test_a_signed_url_may_ask_for_any_resolution(self):
        path = self.base + "/pages/1.png?dpi=123"
        signature = hmac.new(KEY, path.encode(), hashlib.sha256).hexdigest()
        signed = self.service.get(path + "&sig=" + signature)
        self.assertEqual(signed.status, 200)
        self.assertEqual(signed.body, tool("render", WELCOME, "--dpi", "123", "-o", "-"))
        forged = self.service.get(path + "&sig=" + signature[:-1] + ("0" if signature[-1] != "0" else "1"))
        self.assertEqual(forged.status, 403)

    def test_health_metrics_and_the_reader_at_the_root(self):
        health = self.service.get("/health")
        self.assertEqual(health.status, 200)
        self.assertEqual(json.loads(health.body)["ready"], True)
        self.service.get(self.base + "/info.json")
        # A request is counted once its answer is sent, which the client may see first.
        counted = 'keldoc_requests_total{route="documents/info.json",status="200"}'
        for _ in range(50):
            metrics = self.service.get("/metrics").body.decode()
            if counted in metrics:
                break
            time.sleep(0.1)
        for name in (counted, "keldoc_request_seconds_bucket", "keldoc_queue_depth 0",
                     "keldoc_worker_restarts_total", "keldoc_workers 2"):
            self.assertIn(name, metrics)
        # The browser reader, from the source tree's serve/web.
        root = self.service.get("/")
        self.assertEqual((root.status, root.header("Content-Type")), (200, "text/html; charset=utf-8"))
        self.assertIn(b'src="reader.js"', root.body)


if __name__ == "__main__":
    unittest.main()
