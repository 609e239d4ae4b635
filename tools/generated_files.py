"""Writing the files a content tool generates, or checking they are current.

Every generator under tools/ makes its files' text in memory; this writes the
ones whose text differs (making folders as needed) or, with --check, only
lists them, so CI can tell a committed file that no longer matches its source.
"""

import os
import sys


def update(root, files, check, shown=""):
    """Writes each {relative path: text} under root that differs; with check, writes nothing.
    Returns the relative paths that were out of date. `shown` prefixes paths in messages."""
    outdated = []
    for path, text in sorted(files.items()):
        full = os.path.join(root, path)
        try:
            with open(full, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        outdated.append(path)
        if check:
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"wrote {shown}{path}")
    return outdated


def check_result(tool, outdated, check):
    """The exit status of a generator: 1 when --check found files out of date, naming them."""
    if check and outdated:
        print(f"{tool}: out of date (run tools/{tool}.py): " + ", ".join(outdated), file=sys.stderr)
        return 1
    return 0
