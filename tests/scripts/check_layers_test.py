#!/usr/bin/env python3
"""The layer check flags each forbidden include and passes the allowed ones."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"

# file -> (its includes, how many of them the check must refuse)
FIXTURE = {
    "engine/core/bad.cpp": (['"game/play/signals.h"', "<SDL2/SDL.h>", '"engine/render/sprite.h"'], 3),
    "engine/render/sdl_adapter.cpp": (["<SDL2/SDL.h>", '"engine/core/log.h"'], 0),
    "engine/render/texture.h": (["<SDL.h>"], 1),
    "engine/physics/internal/world.h": (["<box2d/box2d.h>"], 0),
    "engine/physics/body.cpp": (['"engine/physics/internal/world.h"', '"engine/render/sprite.h"'], 0),
    "game/play/tree.cpp": (['"engine/physics/internal/world.h"', "<box2d/box2d.h>", "<sqlite3.h>"], 3),
    "game/terrain/geometry/triangulation_wrapper.cpp": (["<CGAL/Constrained_Delaunay_triangulation_2.h>"], 0),
    "game/terrain/geometry/other.cpp": (["<CGAL/Polygon_2.h>"], 1),
    "engine/store/store_database.cpp": (["<sqlite3.h>"], 0),
    "engine/media/ffmpeg_decoder.cpp": (["<libavcodec/avcodec.h>"], 0),
    "engine/media/video_player.cpp": (["<libavformat/avformat.h>"], 1),
    "tests/engine/input/sdl_input_test.cpp": (["<SDL2/SDL.h>"], 0),
    "tests/game/play/sdl_play_test.cpp": (["<SDL2/SDL.h>"], 1),
    "tests/engine/physics/world_test.cpp": (['"engine/physics/internal/world.h"'], 0),
    "tests/engine/render/raster_test.cpp": (['"engine/physics/internal/world.h"'], 1),
    "bench/physics/world_bench.cpp": (['"engine/physics/internal/world.h"'], 0),
    "bench/engine/physics/world_bench.cpp": (['"engine/physics/internal/world.h"'], 0),
    "bench/render/frame_bench.cpp": (['"engine/physics/internal/world.h"'], 1),
    "tests/game/terrain/cut_test.cpp": (['"engine/physics/internal/world.h"'], 1),
}


class CheckLayersTest(unittest.TestCase):
    def test_fixture_tree(self):
        with tempfile.TemporaryDirectory() as root:
            for name, (includes, _) in FIXTURE.items():
                path = Path(root, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("".join(f"#include {h}\n" for h in includes))
            subprocess.run(["git", "init", "-q", root], check=True)
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
            run = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            flagged = {}
            for line in run.stdout.splitlines():
                flagged.setdefault(line.split(":", 1)[0], set()).add(line.split(":", 2)[1])
            for name, (_, refused) in FIXTURE.items():
                self.assertEqual(len(flagged.get(name, set())), refused, name)

    def test_the_repository_is_clean(self):
        run = subprocess.run([sys.executable, str(SCRIPT)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
