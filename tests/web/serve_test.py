#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/serve-web.py over a folder of its own: which copy each request gets.

    python3 tests/web/serve_test.py
"""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "serve-web.py")


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        folder = cls.tmp.name
        cls.page = b"<!doctype html><title>page</title>" * 20
        write(folder, "index.html", cls.page)
        write(folder, "index.html.gz", gzip.compress(cls.page))
        cls.wasm = bytes(range(256)) * 8
        write(folder, "fieldlab.wasm", cls.wasm)
        write(folder, "fieldlab.wasm.gz", gzip.compress(cls.wasm))
        write(folder, "fieldlab.wasm.br", b"brotli stands in")  # never decoded here
        cls.plain = b"no copies\n"
        write(folder, "notes.txt", cls.plain)
        for name in os.listdir(folder):  # written long ago, as a site is
            os.utime(os.path.join(folder, name), (1_000_000_000, 1_000_000_000))

        cls.server = subprocess.Popen(
            [sys.executable, "-u", SERVER, folder, "--port", "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        if " port " not in line:
            cls.server.kill()
            raise RuntimeError(f"serve-web.py did not start: {line!r}")
        cls.port = int(line.split(" port ")[1].split(":")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.tmp.cleanup()

    def get(self, path, accept=None, method="GET", extra=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {"Accept-Encoding": accept} if accept is not None else {}
        headers.update(extra or {})
        connection.request(method, path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_a_browser_that_accepts_no_encoding_gets_the_file_as_it_is(self):
        response, body = self.get("/fieldlab.wasm")
        self.assertEqual(response.status, 200)
        self.assertEqual(body, self.wasm)
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertEqual(response.getheader("Content-Type"), "application/wasm")
        self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_brotli_is_sent_where_accepted_and_gzip_otherwise(self):
        response, body = self.get("/fieldlab.wasm", "gzip, deflate, br")
        self.assertEqual(response.getheader("Content-Encoding"), "br")
        self.assertEqual(body, b"brotli stands in")
        self.assertEqual(response.getheader("Content-Type"), "application/wasm")
        self.assertEqual(int(response.getheader("Content-Length")), len(body))

        response, body = self.get("/fieldlab.wasm", "br;q=0, gzip")
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), self.wasm)

    def test_the_folder_address_gets_the_index_pages_copy(self):
        response, body = self.get("/", "gzip")
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(response.getheader("Content-Type"), "text/html")
        self.assertEqual(gzip.decompress(body), self.page)

    def test_a_file_without_copies_is_sent_as_it_is(self):
        response, body = self.get("/notes.txt", "gzip, br")
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertIsNone(response.getheader("Vary"))
        self.assertEqual(body, self.plain)

    def test_head_says_what_get_would_send_without_the_body(self):
        response, body = self.get("/fieldlab.wasm", "gzip", method="HEAD")
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        copy = os.path.join(self.tmp.name, "fieldlab.wasm.gz")
        self.assertEqual(int(response.getheader("Content-Length")), os.path.getsize(copy))
        self.assertEqual(body, b"")

    def test_every_file_is_revalidated_and_an_unchanged_one_answered_304(self):
        for path, accept in (("/fieldlab.wasm", "br"), ("/fieldlab.wasm", None), ("/notes.txt", None)):
            with self.subTest(path=path, accept=accept):
                response, body = self.get(path, accept)
                self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                tag = response.getheader("ETag")
                modified = response.getheader("Last-Modified")
                self.assertTrue(tag and modified)
                for validators in ({"If-None-Match": tag}, {"If-None-Match": f'"x", W/{tag}'},
                                   {"If-Modified-Since": modified}):
                    response, body = self.get(path, accept, extra=validators)
                    self.assertEqual(response.status, 304, validators)
                    self.assertEqual(body, b"")
                    self.assertEqual(response.getheader("ETag"), tag)

    def test_a_changed_file_or_another_coding_is_sent_again_in_full(self):
        response, _ = self.get("/fieldlab.wasm", "br")
        brotli_tag = response.getheader("ETag")
        response, body = self.get("/fieldlab.wasm", "gzip", extra={"If-None-Match": brotli_tag})
        self.assertEqual(response.status, 200)
        self.assertEqual(gzip.decompress(body), self.wasm)

        path = write(self.tmp.name, "changing.txt", b"first")
        os.utime(path, (1_000_000_000, 1_000_000_000))
        response, _ = self.get("/changing.txt")
        tag, modified = response.getheader("ETag"), response.getheader("Last-Modified")
        write(self.tmp.name, "changing.txt", b"second")
        os.utime(path, (1_000_000_100, 1_000_000_100))
        for validators in ({"If-None-Match": tag}, {"If-Modified-Since": modified},
                           # the tag decides over the date
                           {"If-None-Match": tag, "If-Modified-Since": "Sat, 01 Jan 2050 00:00:00 GMT"}):
            response, body = self.get("/changing.txt", extra=validators)
            self.assertEqual(response.status, 200, validators)
            self.assertEqual(body, b"second")

    def test_a_file_just_changed_goes_without_its_date_and_is_revalidated_by_its_tag(self):
        # Built and changed again within one second: its date would be the same.
        path = write(self.tmp.name, "fresh.js", b"first")
        response, _ = self.get("/fresh.js")
        self.assertIsNone(response.getheader("Last-Modified"))
        tag = response.getheader("ETag")
        write(self.tmp.name, "fresh.js", b"again")
        stamp = os.stat(path).st_mtime_ns + 1000  # a later moment of the same second
        os.utime(path, ns=(stamp, stamp))
        response, body = self.get("/fresh.js", extra={"If-None-Match": tag})
        self.assertEqual((response.status, body), (200, b"again"))

    def test_a_missing_file_is_not_found(self):
        response, _ = self.get("/missing.js", "gzip")
        self.assertEqual(response.status, 404)


if __name__ == "__main__":
    unittest.main(verbosity=2)
