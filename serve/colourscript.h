#pragma once
// The waterfall's colour maps as a script for the browser page, made from
// the window's own maps so that both colour a level alike: for each map a
// string of six hex digits per step of the colour scale.
#include <string>

std::string ColourMapsScript();
