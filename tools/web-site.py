#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the two files of the web page that are made from the others.

    python3 tools/web-site.py service-worker SITE TEMPLATE FILE...
        SITE/sw.js from TEMPLATE (web/sw.js): the FILEs of SITE it keeps, and
        the site's version, a hash of their contents, in the name of its cache.
    python3 tools/web-site.py one-file SITE OUT
        OUT, the page of one file: SITE's index.html with its style, its
        scripts, the WebAssembly (base64) and the lessons (SITE/lessons/*.txt)
        inside, which runs when opened from a disk (file://).

Python's standard library only.
"""
import base64
import hashlib
import json
import os
import re
import sys


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, text):
    # Written whole or not at all: a build stopped half-way leaves no half a page.
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, path)


def service_worker(site, template, files):
    version = hashlib.sha256()
    for name in files:
        version.update(name.encode() + b"\0" + read(os.path.join(site, name)) + b"\0")
    # "./" is the page's own address, that of the folder.
    listed = ", ".join(json.dumps(name if name != "index.html" else "./") for name in files)
    text = read(template).decode("utf-8")
    for mark, value in (("@FIELDLAB_SITE_VERSION@", version.hexdigest()[:16]),
                        ("/* @FIELDLAB_SITE_FILES@ */", listed)):
        if mark not in text:
            sys.exit(f"web-site: no {mark} in {template}")
        text = text.replace(mark, value)
    write(os.path.join(site, "sw.js"), text)


def inline(text, closing, what):
    """Text that goes inside an element whose end is `closing`."""
    if closing in text.lower():
        sys.exit(f"web-site: {what} holds '{closing}' and cannot go inside the page")
    return text


def one_file(site, out):
    page = read(os.path.join(site, "index.html")).decode("utf-8")
    lessons_dir = os.path.join(site, "lessons")
    kept = {}
    for name in sorted(os.listdir(lessons_dir)):
        if name.endswith(".txt"):
            kept["lessons/" + name] = base64.b64encode(read(os.path.join(lessons_dir, name))).decode()

    def script(name):
        return inline(read(os.path.join(site, name)).decode("utf-8"), "</script", name)

    wasm = base64.b64encode(read(os.path.join(site, "fieldlab.wasm"))).decode()
    css = inline(read(os.path.join(site, "touch.css")).decode("utf-8"), "</style", "touch.css")
    replacements = [
        # Nothing to fetch: no preload, manifest or icon file beside it.
        (r'<link rel="preload" href="fieldlab\.wasm"[^>]*>\n', ""),
        (r'<link rel="manifest"[^>]*>\n', ""),
        (r'<link rel="icon"[^>]*>\n', '<link rel="icon" href="data:,">\n'),
        (r'<link rel="stylesheet" href="touch\.css">', "<style>\n" + css + "</style>"),
        (r'<script src="touch\.js"[^>]*></script>', "<script>\n" + script("touch.js") + "</script>"),
        (r'<script src="page\.js"[^>]*></script>',
         # The lessons (JSON has no "<" here), the program's script and its
         # WebAssembly as text that page.js takes, then page.js.
         "<script>window.FieldLabKeptFiles = "
         + json.dumps(kept).replace("<", "\\u003c") + ";</script>\n"
         + '<script type="text/plain" id="fieldlab-js">' + script("fieldlab.js") + "</script>\n"
         + '<script type="text/plain" id="fieldlab-wasm">' + wasm + "</script>\n"
         + "<script>\n" + script("page.js") + "</script>"),
    ]
    for pattern, value in replacements:
        page, n = re.subn(pattern, lambda _: value, page, count=1)
        if n != 1:
            sys.exit(f"web-site: index.html has no {pattern}")
    write(out, page)


def main(argv):
    if len(argv) >= 4 and argv[1] == "service-worker":
        service_worker(argv[2], argv[3], argv[4:])
    elif len(argv) == 4 and argv[1] == "one-file":
        one_file(argv[2], argv[3])
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
