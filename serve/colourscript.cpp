#include "serve/colourscript.h"

#include "plot/colormap.h"

#include <cstdio>

std::string ColourMapsScript() {
    std::string script = "// Made at build time from the window's colour maps.\n";
    script += "const COLOUR_SCALE_DB = " + std::to_string(kColourScaleDecibels) + ";\n";
    script += "const COLOUR_SCALE_STEPS = " + std::to_string(kColourScaleSteps) + ";\n";
    script += "const COLOUR_MAPS = {\n";
    for (ColorMap map : kColorMaps) {
        script += "  \"" + std::string(ColorMapName(map)) + "\": \"";
        for (int step = 0; step < kColourScaleSteps; ++step) {
            // The middle of the step, so that no rounding moves it to a neighbour.
            const COLORREF c = MapToColor(map, (step + 0.5) / kColourScaleSteps);
            char hex[7];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", GetRValue(c), GetGValue(c),
                          GetBValue(c));
            script += hex;
        }
        script += "\",\n";
    }
    script += "};\n";
    return script;
}
