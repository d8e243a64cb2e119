#pragma once

// Keeps the memory freed between two large documents for the next one.
// Building a document (a register, a batch of report cards) allocates
// megabytes of small objects and frees them all at the end; with glibc's
// default settings the top of the heap is handed back to the system at
// once and taken again, page by page, by the next build, which on some
// machines costs more than the build itself. Called once, first thing.
void KeepFreedHeapForReuse();
