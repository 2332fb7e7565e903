#pragma once
// The program's icon, from the PNGs built into the program.
#include <QIcon>

QIcon VantorIcon();
