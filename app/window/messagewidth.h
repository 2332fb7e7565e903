#pragma once
// Message boxes wide enough for their longest line, so that a device path
// is not broken mid-word, yet never wider than the screen.
class QMessageBox;

// Call after the box's texts are set and before it is shown.
void FitMessageWidth(QMessageBox& box);
