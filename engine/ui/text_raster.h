#pragma once
// Turns a line of UTF-8 text into pixels: white glyphs whose coverage is the
// alpha, rows bottom-up, so a label tints and fades them when drawing without
// drawing them again. Fonts are TrueType files of the system's font folders
// (fonts-dejavu-core's "DejaVuSans", "DejaVuSans-Bold", ...), named without
// folder or extension.

#include <string>

#include "engine/render/raster_surface.h"

namespace bloom {

// The line drawn at `pixelSize`; empty for empty text. Text with line feeds
// is drawn as left-aligned lines, one under the other. An unknown or unsafe
// font name, or a failure of the font library, is logged once per font and
// gives an empty surface.
PixelSurface RasterizeText(const std::string& utf8, const std::string& font, int pixelSize);

// Lines drawn since the process started (tests and benchmarks read it).
long TextRasterizations();

}  // namespace bloom
