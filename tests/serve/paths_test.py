"""Documents named by path under --documents-root, and the files of --web-root: nothing outside
either root, nothing hidden, nothing but regular files."""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from service_process import WELCOME, Service, read, tool  # noqa: E402


class Paths(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="keldoc-serve-paths-")
        outside = os.path.join(cls.scratch, "outside")
        documents = os.path.join(cls.scratch, "documents")
        web = os.path.join(cls.scratch, "web")
        for folder in (outside, os.path.join(documents, "sub"), web):
            os.makedirs(folder)
        for path in ("outside/secret.keldoc", "documents/doc.keldoc", "documents/sub/two.keldoc",
                     "documents/.hidden.keldoc", "web/.secret"):
            shutil.copy(WELCOME, os.path.join(cls.scratch, path))
        os.symlink("doc.keldoc", os.path.join(documents, "inside.keldoc"))
        os.symlink(os.path.join(outside, "secret.keldoc"), os.path.join(documents, "out.keldoc"))
        os.symlink(outside, os.path.join(documents, "out-dir"))
        os.symlink(outside, os.path.join(web, "out-dir"))
        os.mkfifo(os.path.join(documents, "pipe.keldoc"))
        with open(os.path.join(web, "index.html"), "w") as f:
            f.write("<!DOCTYPE html><title>reader</title>")
        with open(os.path.join(web, "reader.js"), "w") as f:
            f.write("export {};")
        cls.documents = documents
        cls.service = Service("--documents-root", documents, "--web-root", web)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        shutil.rmtree(cls.scratch)

    def test_documents_inside_the_root_are_served(self):
        info = self.service.get("/v1/files/doc.keldoc/info.json")
        self.assertEqual(info.status, 200)
        self.assertEqual(info.body, tool("info", WELCOME))
        self.assertEqual(info.header("Cache-Control"), "no-cache")
        for path in ("/v1/files/sub/two.keldoc/pages/1.png", "/v1/files/inside.keldoc/pages/2/text.json"):
            with self.subTest(path=path):
                self.assertEqual(self.service.get(path).status, 200)

    def test_a_changed_file_gets_a_new_etag(self):
        path = os.path.join(self.documents, "changing.keldoc")
        shutil.copy(WELCOME, path)
        first = self.service.get("/v1/files/changing.keldoc/pages.txt")
        self.assertEqual(self.service.get("/v1/files/changing.keldoc/pages.txt",
                                          {"If-None-Match": first.header("ETag")}).status, 304)
        with open(path, "wb") as f:
            f.write(read(WELCOME).replace(b"Welcome to KelDoc", b"Changed"))
        second = self.service.get("/v1/files/changing.keldoc/pages.txt",
                                  {"If-None-Match": first.header("ETag")})
        self.assertEqual(second.status, 200)
        self.assertIn(b"Changed", second.body)

    def test_paths_out_of_the_root_hidden_or_not_regular_are_refused(self):
        cases = [
            ("/v1/files/../outside/secret.keldoc/info.json", 403),
            ("/v1/files/%2e%2e/outside/secret.keldoc/info.json", 403),
            ("/v1/files/sub/../doc.keldoc/info.json", 403),
            ("/v1/files/./doc.keldoc/info.json", 403),
            ("/v1/files/.hidden.keldoc/info.json", 403),
            ("/v1/files/out.keldoc/info.json", 403),
            ("/v1/files/out-dir/secret.keldoc/info.json", 403),
            ("/v1/files/pipe.keldoc/info.json", 403),
            ("/v1/files/sub/info.json", 403),
            ("/v1/files/missing.keldoc/info.json", 404),
            ("/v1/files/doc.keldoc/pages/1.gif", 404),
        ]
        for path, status in cases:
            with self.subTest(path=path):
                answer = self.service.get(path, timeout=10)
                self.assertEqual(answer.status, status, answer.body[:200])
                self.assertNotIn(b"KelDoc", answer.body)

    def test_the_web_root_is_served_with_its_media_types_and_nothing_beside_it(self):
        index = self.service.get("/")
        self.assertEqual((index.status, index.header("Content-Type")), (200, "text/html; charset=utf-8"))
        self.assertIn(b"reader", index.body)
        script = self.service.get("/reader.js")
        self.assertEqual((script.status, script.header("Content-Type")),
                         (200, "text/javascript; charset=utf-8"))
        for path in ("/.secret", "/../outside/secret.keldoc", "/%2e%2e/outside/secret.keldoc",
                     "/out-dir/secret.keldoc", "/missing.js"):
            with self.subTest(path=path):
                answer = self.service.get(path)
                self.assertIn(answer.status, (403, 404))
                self.assertNotIn(b"KelDoc", answer.body)
        self.assertEqual(json.loads(self.service.get("/out-dir/secret.keldoc").body)["error"], "forbidden")


if __name__ == "__main__":
    unittest.main()
