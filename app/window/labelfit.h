#pragma once
// A label's text kept inside the room its box leaves before the next
// control: our UI font is wider than the one the boxes were sized for.
class QLabel;

// Narrows the label's font (condensed first, then smaller) until its text
// fits `room` logical pixels; a text that fits already keeps the font.
void FitLabelFont(QLabel* label, int room);
