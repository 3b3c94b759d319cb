#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the package's changelog (Debian format, gzip -9n) from the git history:
one entry for the version of this build listing the commits' subjects, newest first.
Without git the entry says so. The file is rewritten only when its text changes.

    make_changelog.py SOURCE_DIR VERSION MAINTAINER OUT.gz
"""
import email.utils
import gzip
import io
import os
import subprocess
import sys
import textwrap
import time

MAX_COMMITS = 200


def git(source, *args):
    return subprocess.run(["git", "-C", source, *args], check=True, capture_output=True,
                          text=True).stdout


def main():
    source, version, maintainer, out = sys.argv[1:5]
    try:
        subjects = git(source, "log", f"-{MAX_COMMITS}", "--format=%s").splitlines()
        stamp = int(git(source, "log", "-1", "--format=%ct").strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        subjects = ["Built from a source tree without version history."]
        stamp = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    lines = [f"orvedit ({version}) unstable; urgency=medium", ""]
    for subject in subjects:
        wrapped = textwrap.wrap(subject.strip() or "(no subject)", 74)
        lines.append("  * " + wrapped[0])
        lines.extend("    " + w for w in wrapped[1:])
    lines += ["", f" -- {maintainer}  {email.utils.formatdate(stamp, usegmt=False, localtime=False)}", ""]
    text = "\n".join(lines).encode("utf-8")

    try:
        with gzip.open(out, "rb") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    buf = io.BytesIO()
    # mtime 0 and no file name: the same text gives the same bytes.
    with gzip.GzipFile(filename="", mode="wb", fileobj=buf, compresslevel=9, mtime=0) as f:
        f.write(text)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(buf.getvalue())
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
