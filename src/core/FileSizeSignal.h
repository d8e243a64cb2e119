#pragma once

// A write past the file-size limit of the account (ulimit -f) fails with
// EFBIG, as on a full disk, instead of killing the program with SIGXFSZ:
// the backup, the exports and the saves then say why they failed. The
// setting holds for the whole process and the programs it starts. Called
// once, first thing.
void IgnoreFileSizeSignal();
