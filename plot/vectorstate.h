#pragma once
// Clears the upper halves of the vector registers before a run of calls into
// the maths library. The C library's own copies and fills may leave them in
// use (on machines with wide vectors it picks variants that do); while they
// are, every switch between this program's code and the maths library's
// wider code costs the processor a state change, and a frame's thousand
// log10 calls took ten times as long. Clearing them changes no result.
void ClearUpperVectorState();
