#!/usr/bin/env python3
"""Fails when an #include crosses a layer boundary the architecture forbids.

Rules (see docs/architecture.md, "Layers"):
- engine files never include game or app headers;
- an engine module includes only the modules it is built on (MODULE_DEPS);
- SDL only in engine/*/sdl_*.cpp (and their tests, tests/engine/*/sdl_*.cpp), FFmpeg only in engine/media/ffmpeg_*.cpp,
  Box2D only in engine/physics, CGAL only in the one triangulation file,
  SQLite only in engine/store (and in tests and benchmarks, which inject faults);
- a module's internal/ headers are included only by that module, its tests
  and its benchmarks.

Prints one line per violation and exits 1 if there is any.
"""
import re
import subprocess
import sys
from pathlib import Path, PurePosixPath

# Which engine modules each engine module may include (besides itself).
MODULE_DEPS = {
    "core": set(),
    "inject": {"core"},
    "physics": {"core", "render"},
    "render": {"core"},
    "input": {"core", "render"},
    "audio": {"core"},
    "store": {"core"},
    "tween": {"core", "render", "ui"},
    "ui": {"core", "render", "input"},
    "liquid": {"core", "physics", "render"},
    "media": {"core", "render", "ui"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SDL = re.compile(r"^(SDL2/|SDL[_.])")
BOX2D = re.compile(r"^box2d/")
CGAL = re.compile(r"^CGAL/")
SQLITE = re.compile(r"^sqlite3")
FFMPEG = re.compile(r"^lib(avformat|avcodec|avutil|swscale|swresample)/")
CGAL_HOME = "game/terrain/geometry/triangulation_wrapper.cpp"


def sources(root):
    listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, capture_output=True, text=True,
                            check=True).stdout.split()
    return [PurePosixPath(p) for p in listed]


def engine_module(path):
    parts = path.parts
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def owner_of_internal(header):
    """'engine/physics/internal/x.h' -> 'physics'; None for public headers."""
    parts = PurePosixPath(header).parts
    if len(parts) > 3 and parts[0] == "engine" and parts[2] == "internal":
        return parts[1]
    return None


def may_use_internal(path, module):
    parts = path.parts
    if engine_module(path) == module:
        return True
    # The module's own tests (tests/engine/<module>/) and benchmarks
    # (bench/<module>/ or bench/engine/<module>/) mirror its folder.
    if len(parts) > 3 and parts[0] in ("tests", "bench") and parts[1:3] == ("engine", module):
        return True
    return len(parts) > 2 and parts[0] == "bench" and parts[1] == module


def check_file(path, text):
    problems = []
    module = engine_module(path)
    # The adapters, and the tests that drive an adapter through SDL's own queue.
    is_sdl_adapter = path.name.startswith("sdl_") and path.suffix == ".cpp" and (
        module is not None or path.parts[:2] == ("tests", "engine"))
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        header = match.group(1)
        where = f"{path}:{number}: includes {header}"
        if module and (header.startswith("game/") or header.startswith("app/")):
            problems.append(f"{where}: the engine never includes the game or the app")
        if module and header.startswith("engine/"):
            used = PurePosixPath(header).parts[1]
            if used != module and used not in MODULE_DEPS.get(module, set()):
                problems.append(f"{where}: engine/{module} is not built on engine/{used}")
        if SDL.match(header) and not is_sdl_adapter:
            problems.append(f"{where}: SDL belongs in engine/*/sdl_*.cpp adapters")
        if FFMPEG.match(header) and not (module == "media" and path.name.startswith("ffmpeg_")):
            problems.append(f"{where}: FFmpeg belongs in engine/media/ffmpeg_*.cpp")
        if BOX2D.match(header) and module != "physics":
            problems.append(f"{where}: Box2D belongs in engine/physics")
        if CGAL.match(header) and str(path) != CGAL_HOME:
            problems.append(f"{where}: CGAL belongs in {CGAL_HOME}")
        # Store tests and benchmarks reach SQLite to inject disk faults and read the file back.
        if SQLITE.match(header) and module != "store" and path.parts[0] not in ("tests", "bench"):
            problems.append(f"{where}: SQLite belongs in engine/store")
        owner = owner_of_internal(header)
        if owner and not may_use_internal(path, owner):
            problems.append(f"{where}: engine/{owner}/internal is private to that module")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = []
    for path in sources(root):
        problems += check_file(path, (root / path).read_text(encoding="utf-8", errors="replace"))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) cross a layer boundary", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
