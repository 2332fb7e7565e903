#pragma once
// Clears the upper halves of the vector registers before a run of calls into
// the maths library. Code that ran before in the same thread (the C
// library's wide copies and fills, the toolkit's drawing) may leave them in
// use; while they are, every switch between this program's code and the
// maths library's wider code costs the processor a state change, and a
// frame's thousand log10 calls took ten times as long in the window as in a
// loop of their own. Clearing them changes no result.
void ClearUpperVectorState();
