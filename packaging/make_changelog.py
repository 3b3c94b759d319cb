#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the package's changelog (Debian format, gzip -9n) from the git history:
one entry for the version of this build listing the commits' subjects, newest first.
Without git the entry says so. The file is rewritten only when its text changes.

    make_changelog.py SOURCE_DIR VERSION MAINTAINER OUT.gz
"""
import datetime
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
    when = email.utils.format_datetime(datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc))
    lines += ["", f" -- {maintainer}  {when}", ""]
    write_gz(out, "\n".join(lines))
    return 0


def write_gz(path, text):
    """Writes TEXT gzip -9n to PATH, only when it differs from what is there (the
    same text gives the same bytes: no name, no time in the header)."""
    data = text.encode("utf-8")
    try:
        with gzip.open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    buf = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=buf, compresslevel=9, mtime=0) as f:
        f.write(data)
    with open(path + ".tmp", "wb") as f:
        f.write(buf.getvalue())
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    sys.exit(main())
